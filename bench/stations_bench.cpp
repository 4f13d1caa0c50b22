// A station's keys while other stations work on the same file: a locator
// key (SET at a last name and a page of 16 records) and a form's save
// (read the record, hold, read it again, compare, PUT), on a shared file
// shaped like the staff directory with 100,000 records, first with no other
// station, then with 8 others each adding, changing and deleting as the
// forms do, one operation every `pause` milliseconds (0: as fast as they
// can, far beyond what people at a desk do). Prints the medians and their
// ratio.
//
//   build/bench/stations_bench [others [pause]]     (default 8 20)
//
// The file is made anew in $QUARV_BENCH_DIR (default /tmp/quarv-stations-bench).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/direct.h"
#include "services/records/record_file.h"
#include "services/values/error.h"

namespace quarv {
namespace {

using Clock = std::chrono::steady_clock;
constexpr long kRecords = 100000;
constexpr int kLocatorKeys = 2000, kSaves = 300;
const std::string kPassword = "Chestnut";

struct Station {
  DirRecord r{};
  RecordFile f{layouts::DIRECT, &r, r.MEMO.bytes.data()};
  explicit Station(const std::string& path) {
    f.setPath(path);
    f.setPassword(kPassword);
  }
};

std::string nameOf(unsigned n) {
  static const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi"};
  std::string s;
  for (int i = 0; i < 4; ++i, n /= 8) s += syllables[n % 8];
  s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

void fill(DirRecord& r, std::mt19937& rng) {
  std::memset(static_cast<void*>(&r), ' ', sizeof r);
  r.LASTNAME = nameOf(rng());
  r.FIRSTNAM = nameOf(rng());
  r.ORGCODE = "ORG" + std::to_string(rng() % 500);
  r.EXT = std::to_string(1000 + rng() % 9000);
  r.LOCCODE = "B" + std::to_string(rng() % 40);
  r.EMPSTAT = "A";
}

void make(const std::string& path) {
  std::filesystem::remove(path);
  for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(path + side);
  Station s(path);
  (void)s.f.CREATE();
  std::mt19937 rng(7);
  (void)s.f.beginBatch();
  for (long i = 0; i < kRecords; ++i) {
    fill(s.r, rng);
    (void)s.f.ADD();
  }
  (void)s.f.endBatch();
  s.f.CLOSE();
}

// Another station, until it is stopped: adds, changes and deletes as the
// forms do, with no pause between them.
[[noreturn]] void otherStation(const std::string& path, int id, int pauseMs) {
  Station s(path);
  if (!s.f.SHARE()) std::_Exit(1);
  std::mt19937 rng(100 + id);
  for (;; std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs))) {
    long count = s.f.RECORDS();
    int what = static_cast<int>(rng() % 10);
    if (what < 3) {
      fill(s.r, rng);
      (void)s.f.ADD();
      continue;
    }
    (void)s.f.SET(s.f.key(0));
    (void)s.f.SKIP(static_cast<long>(rng() % static_cast<unsigned long>(std::max(1L, count))));
    if (!s.f.NEXT()) continue;
    long ptr = s.f.POINTER();
    DirRecord seen = s.r;
    if (!s.f.HOLD()) continue;
    if (!s.f.GET(ptr) || std::memcmp(&seen, &s.r, sizeof seen) != 0) {
      (void)s.f.RELEASE();
      continue;
    }
    if (what < 8) {
      s.r.EXT = std::to_string(1000 + rng() % 9000);
      (void)s.f.PUT();
    } else {
      (void)s.f.DELETE();
    }
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  double locator = 0, save = 0;  // microseconds, medians
};

Figures measure(const std::string& path) {
  Station s(path);
  if (!s.f.SHARE()) {
    std::fprintf(stderr, "SHARE failed: %s\n", ERROR().c_str());
    std::exit(1);
  }
  std::mt19937 rng(1);
  std::vector<double> locator, save;
  auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  for (int i = 0; i < kLocatorKeys; ++i) {
    s.f.clearBuffer();
    s.r.LASTNAME = nameOf(rng()).substr(0, 3);
    auto t0 = Clock::now();
    (void)s.f.SET(s.f.key(0), keyValue);
    for (int row = 0; row < 16; ++row) {
      bool end = false;
      if (!s.f.atEOF(end) || end || !s.f.NEXT()) break;
    }
    locator.push_back(us(Clock::now() - t0));
  }
  for (int i = 0; i < kSaves; ++i) {
    s.f.clearBuffer();
    s.r.LASTNAME = nameOf(rng()).substr(0, 2);
    (void)s.f.SET(s.f.key(0), keyValue);
    if (!s.f.NEXT()) continue;
    long ptr = s.f.POINTER();
    DirRecord seen = s.r;
    auto t0 = Clock::now();
    if (!s.f.HOLD()) continue;
    if (!s.f.GET(ptr) || std::memcmp(&seen, &s.r, sizeof seen) != 0) {
      (void)s.f.RELEASE();
      continue;
    }
    s.r.ALTEXT = std::to_string(i);
    if (!s.f.PUT()) continue;
    save.push_back(us(Clock::now() - t0));
  }
  return {median(locator), save.empty() ? 0 : median(save)};
}

}  // namespace
}  // namespace quarv

int main(int argc, char** argv) {
  using namespace quarv;
  const int others = argc > 1 ? std::atoi(argv[1]) : 8;
  const int pauseMs = argc > 2 ? std::atoi(argv[2]) : 20;
  const char* dirEnv = std::getenv("QUARV_BENCH_DIR");
  std::filesystem::path dir = dirEnv ? dirEnv : "/tmp/quarv-stations-bench";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "DIRECT.DAT").string();
  std::printf("making %ld records in %s ...\n", kRecords, path.c_str());
  make(path);
  // Waits as long as it takes: what is measured is the time, not a refusal.
  RecordFile::setLockWait(std::chrono::minutes(10), std::chrono::minutes(10));

  Figures alone = measure(path);
  std::vector<pid_t> children;
  for (int id = 0; id < others; ++id) {
    pid_t pid = ::fork();
    if (pid == 0) otherStation(path, id, pauseMs);
    children.push_back(pid);
  }
  Figures busy = measure(path);
  for (pid_t pid : children) ::kill(pid, SIGKILL);
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);

  std::printf("others: one operation every %d ms each\n", pauseMs);
  std::printf("%-40s %12s %12s %7s\n", "median, microseconds", "1 station",
              (std::to_string(others) + " others").c_str(), "ratio");
  std::printf("%-40s %12.1f %12.1f %7.2f\n", "locator key (SET and a page of 16)", alone.locator,
              busy.locator, busy.locator / alone.locator);
  std::printf("%-40s %12.1f %12.1f %7.2f\n", "form save (hold, read, compare, PUT)", alone.save,
              busy.save, busy.save / alone.save);
}
