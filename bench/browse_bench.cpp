// The browse list by last name (SHO_LASTNAME) over a staff directory of
// 1,000,000 seeded records: the time from a key to the rebuilt page handed
// to the terminal, measured inside one running browse.
//
//   BM_Reference_SetAnd16Next  SET at a two-letter text and 16 x (EOF test,
//                              NEXT) through the record layer: the reads of
//                              one page, without the browse
//   BM_LocatorKey              one locator key (the second letter of a text)
//                              to the page rebuilt around the match
//   BM_LocatorBurst12          twelve locator keys typed at once: one
//                              rebuild for the whole burst
//   BM_PageDown                PgDn from a page somewhere in the file
//   BM_Down                    Down on the bottom row: the list scrolls a row
//   BM_LastPage                Ctrl-PgDn from the first page
//
// Then the peak resident memory of a fixed walk through the list (jumps,
// pages, first and last page) in a process of its own, over the file of
// 1,000,000 records and over one of 1,000, and their ratio.
//
// QUARV_BENCH_SHARED=1 opens the file as stations share it (SHARE), in
// place of for this process alone (OPEN).
//
// The seeded files are made once with the administration tool
// (`quarvadm init`, `quarvadm seed DIRECT --count N`) in
// $QUARV_BENCH_DIR/browse-<N> (default /tmp/quarv-browse-bench/...) and
// reused by later runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "browse/browse_lists.h"
#include "data/data.h"
#include "data/files.h"
#include "seeded_directory.h"
#include "services/screen/console.h"
#include "services/settings/settings.h"
#include "services/terminal/terminal.h"
#include "services/values/error.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kBig = 1000000, kSmall = 1000;

// The directory with its seeded file, made when it is missing.
fs::path seeded(long records) { return bench::seededDirectory("browse", records); }

// Opens the seeded DIRECT of that size in the current process.
void openDirect(long records) {
  fs::path dir = seeded(records);
  DIRECT.CLOSE();
  fs::current_path(dir);
  useSettings(readSettings(dir / "quarvin.conf"));
  setOwnerPasswords(settings());
  DIRECT.setPath("DIRECT.DAT");
  if (const char* shared = std::getenv("QUARV_BENCH_SHARED"); shared && *shared == '1') {
    DIRECT.SHARE();
  } else {
    DIRECT.OPEN();
  }
  if (ERRORCODE() != 0) {
    std::fprintf(stderr, "DIRECT.DAT: %s\n", ERROR().c_str());
    std::exit(2);
  }
  GLO.LOGACCESS = 0;  // the entry into the list is not measured; write no log
  GLO.USERLEVEL = 0;
}

// A terminal whose keys come from a driver: every wait for a key (the
// browse has finished the key before and presented its frame) calls it for
// the next key; keys it leaves in typedAhead are there for the browse's
// look at waiting keys, as keys typed at once are.
class DriverTerminal : public Terminal {
 public:
  std::function<int()> onWait;
  std::deque<int> typedAhead;
  long presents = 0;

  void present(const Frame& frame, const Cursor&) override {
    last_ = frame;
    ++presents;
  }
  int readKey(int timeoutMs) override {
    if (!typedAhead.empty()) {
      int k = typedAhead.front();
      typedAhead.pop_front();
      return k;
    }
    if (timeoutMs == 0) return 0;
    return onWait();
  }
  void beep(int, int) override {}

 private:
  Frame last_{};
};

int randomLetter(std::mt19937& rng) { return 'A' + static_cast<int>(rng() % 26); }

// Runs SHO_LASTNAME with the driver until it answers Ctrl-Esc.
void browseWith(DriverTerminal& term) {
  attachTerminal(&term);
  SHO_LASTNAME();
  attachTerminal(nullptr);
}

// A timed key: the time from handing it over to the next wait.
struct Timer {
  benchmark::State& state;
  Clock::time_point start{};
  bool running = false;
  void begin() {
    start = Clock::now();
    running = true;
  }
  void endIfRunning() {
    if (!running) return;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    running = false;
  }
};

void BM_Reference_SetAnd16Next(benchmark::State& state) {
  openDirect(kBig);
  std::mt19937 rng(7);
  for (auto _ : state) {
    std::string text{static_cast<char>(randomLetter(rng)), static_cast<char>(randomLetter(rng))};
    DIRECT.clearBuffer();
    DIR.LASTNAME = text;
    DIRECT.SET(DIRECT.BY_LASTNAME, keyValue);
    for (int i = 0; i < 16 && !DIRECT.isEOF(); ++i) DIRECT.NEXT();
    benchmark::DoNotOptimize(DIR.LASTNAME);
  }
}

// Steps: each iteration hands over some untimed keys and then the timed
// ones (the first of them returned, the others typed ahead).
void runSteps(benchmark::State& state, std::function<std::vector<int>()> untimed,
              std::function<std::vector<int>()> timed) {
  openDirect(kBig);
  DriverTerminal term;
  Timer timer{state};
  std::deque<int> pending;  // untimed keys still to hand over
  bool stop = false;
  term.onWait = [&]() -> int {
    timer.endIfRunning();
    if (stop) return key::CtrlEsc;
    if (pending.empty()) {
      for (int k : untimed()) pending.push_back(k);
      pending.push_back(0);  // marks the timed keys
    }
    int k = pending.front();
    pending.pop_front();
    if (k != 0) return k;
    if (!state.KeepRunning()) {
      stop = true;
      return key::CtrlEsc;
    }
    std::vector<int> keys = timed();
    for (std::size_t i = 1; i < keys.size(); ++i) term.typedAhead.push_back(keys[i]);
    timer.begin();
    return keys.front();
  };
  browseWith(term);
  state.counters["frames"] = static_cast<double>(term.presents);
}

void BM_LocatorKey(benchmark::State& state) {
  std::mt19937 rng(11);
  runSteps(
      state,
      [&] {
        return std::vector<int>{key::Tab, randomLetter(rng)};
      },
      [&] { return std::vector<int>{randomLetter(rng)}; });
}

void BM_LocatorBurst12(benchmark::State& state) {
  std::mt19937 rng(11);
  runSteps(
      state,
      [&] {
        return std::vector<int>{key::Tab, randomLetter(rng)};
      },
      [&] {
        std::vector<int> keys;
        for (int i = 0; i < 12; ++i) keys.push_back(randomLetter(rng));
        return keys;
      });
}

void BM_PageDown(benchmark::State& state) {
  std::mt19937 rng(13);
  runSteps(
      state,
      [&] {
        return std::vector<int>{key::Tab, randomLetter(rng), randomLetter(rng)};
      },
      [] { return std::vector<int>{key::PgDn}; });
}

void BM_Down(benchmark::State& state) {
  runSteps(
      state, [] { return std::vector<int>{}; }, [] { return std::vector<int>{key::Down}; });
}

void BM_LastPage(benchmark::State& state) {
  runSteps(
      state, [] { return std::vector<int>{key::CtrlPgUp}; },
      [] { return std::vector<int>{key::CtrlPgDn}; });
}

BENCHMARK(BM_Reference_SetAnd16Next)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocatorKey)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocatorBurst12)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDown)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Down)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LastPage)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- Memory --------------------------------------------------------------

// The walk, in a process of its own: 300 jumps by the locator, each followed
// by PgDn and PgUp, then 20 times the last and the first page. Prints the
// peak resident set in KiB.
int memoryWalk(long records) {
  openDirect(records);
  DriverTerminal term;
  std::mt19937 rng(17);
  std::deque<int> keys;
  for (int i = 0; i < 300; ++i) {
    for (int k :
         {key::Tab, randomLetter(rng), randomLetter(rng), randomLetter(rng), key::PgDn, key::PgUp})
      keys.push_back(k);
  }
  for (int i = 0; i < 20; ++i) keys.push_back(key::CtrlPgDn), keys.push_back(key::CtrlPgUp);
  keys.push_back(key::CtrlEsc);
  term.onWait = [&] {
    int k = keys.front();
    keys.pop_front();
    return k;
  };
  browseWith(term);
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%ld\n", u.ru_maxrss);
  return 0;
}

long childPeak(const char* self, long records) {
  seeded(records);  // seeding is not part of the walk
  std::string out =
      (fs::temp_directory_path() / ("quarv-rss-" + std::to_string(getpid()))).string();
  std::string cmd =
      "'" + std::string(self) + "' --memory-walk " + std::to_string(records) + " > '" + out + "'";
  if (std::system(cmd.c_str()) != 0) return -1;
  long kib = -1;
  std::ifstream(out) >> kib;
  fs::remove(out);
  return kib;
}

}  // namespace
}  // namespace quarv

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--memory-walk") {
    return quarv::memoryWalk(std::atol(argv[2]));
  }
  // The benchmarks change the current directory: find this program first.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  quarv::DIRECT.CLOSE();  // opened for this process alone: the walks open it next
  long small = quarv::childPeak(self.c_str(), quarv::kSmall);
  long big = quarv::childPeak(self.c_str(), quarv::kBig);
  std::printf(
      "\nPeak resident memory of the walk: %ld KiB with %ld records, %ld KiB with %ld "
      "(ratio %.3f)\n",
      small, quarv::kSmall, big, quarv::kBig,
      small > 0 ? static_cast<double>(big) / static_cast<double>(small) : 0.0);
  return 0;
}
