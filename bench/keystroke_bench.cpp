// What one key costs the real program, measured from outside: build/quarv3
// runs in a pseudo-terminal, and for each key the bench counts the write
// calls the program made (/proc/PID/io), the bytes it wrote and the CPU it
// used, its own and the kernel's on its behalf (/proc/PID/schedstat):
//
//   locator    a second letter typed in the list by last name
//   PgDn       a page down in that list, from a place the locator found
//   Down       the bar one row down in that list, from its first page
//   viewer     a page down or up in the report viewer (`quarv3 --view`)
//   month      the next month in the calendar (a month not shown before)
//
// each at 1,000 and 1,000,000 records, beside the reference of a page of
// the list read with the database engine alone, in this process: one seek
// in the last-name index and 16 rows, on the enciphered file and on a
// plain copy of it, twice: with the pages in the engine's cache, and read
// from the file (the cache emptied before each seek, so that every page the
// seek and the rows touch is read and, on the enciphered file, deciphered). The calendar holds one
// record a day and its dates end in 2099, so its large file holds 80,000 days (from 1801, under a
// frozen clock: faketime), the viewer's large report 1,000,000 lines.
//
// The run goes in three rounds, each through both sizes and every build,
// and each figure is taken over all of them.
//
// QUARV3_BEFORE=PATH[:PATH ...] measures other builds of the program too,
// in the same run (before and after a change). The data directories are made
// once in $QUARV_BENCH_DIR (default /tmp/quarv-keystroke-bench) and reused.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/files.h"
#include "e2e/pty_session.h"
#include "e2e/terminal_keys.h"
#include "seeded_directory.h"
#include "services/records/cipher_key.h"
#include "services/settings/settings.h"

namespace {

namespace fs = std::filesystem;
using quarv::testing::PtySession;
using namespace quarv::testing;  // the keys a terminal sends
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The frozen clock's library, loaded into the program itself (its wrapper
// program would run the program as a child, out of sight of the counters).
constexpr const char* kFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
constexpr const char* kPassword = "SECRET";
constexpr long kSizes[] = {1000, 1000000};
constexpr long kMostDays = 80000;

fs::path benchRoot() {
  const char* env = std::getenv("QUARV_BENCH_DIR");
  return env ? fs::path(env) : fs::path("/tmp/quarv-keystroke-bench");
}

// A directory with a user, `records` directory records and up to 80,000
// days of appointments, a plain copy of the directory file and a report of
// `records` lines.
fs::path installation(long records) {
  fs::path dir = benchRoot() / ("keys-" + std::to_string(records));
  if (fs::exists(dir / "made")) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::fprintf(stderr, "Making %ld records in %s (once) ...\n", records, dir.c_str());
  const long days = std::min(records, kMostDays);
  using quarv::bench::runTool;
  if (runTool(dir, {"init"}) != 0 ||
      runTool(dir, {"user", "add", "OPERATOR", "--level", "1"}, {.input = kPassword}) != 0 ||
      runTool(dir, {"seed", "DIRECT", "--count", std::to_string(records)}) != 0 ||
      runTool(dir, {"seed", "APPTS", "--from", "1801-01-01", "--count", std::to_string(days)}) !=
          0) {
    std::fprintf(stderr, "quarvadm failed\n");
    std::exit(2);
  }
  {
    std::ofstream report(dir / "report.txt");
    for (long i = 1; i <= records; ++i)
      report << "Report line " << i << " of the viewer, with some more text in it to fill it up\n";
  }
  std::ofstream(dir / "made") << records << "\n";
  return dir;
}

// ---- the reference: a page of the list with the engine alone ----------

std::string directKey(const fs::path& dir) {
  quarv::setOwnerPasswords(quarv::readSettings(dir / "quarvin.conf"));
  return quarv::findDataFile("DIRECT")->file.cipherKey()->pragmaText();
}

sqlite3* openEngine(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), sqlite3_errmsg(db));
    std::exit(2);
  }
  if (!key.empty()) {
    sqlite3_key_v2(db, "main", key.data(), static_cast<int>(key.size()));
    sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
  return db;
}

// The plain copy of DIRECT.DAT, made once.
fs::path plainCopy(const fs::path& dir, const std::string& key) {
  fs::path plain = dir / "DIRECT-plain.db";
  if (fs::exists(plain)) return plain;
  sqlite3* db = openEngine(dir / "DIRECT.DAT", key);
  // In the write-ahead log mode of the record files, as the enciphered one.
  std::string name;  // an SQL string
  for (char c : plain.string()) name += c == '\'' ? std::string("''") : std::string(1, c);
  std::string sql = "ATTACH DATABASE '" + name + "'" +
                    " AS plain KEY ''; SELECT sqlcipher_export('plain'); "
                    "PRAGMA plain.journal_mode = WAL; DETACH DATABASE plain;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "plain copy: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
  sqlite3_close(db);
  return plain;
}

double threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

enum class Pages { InCache, FromFile };

// Seek at the last-name key of a record picked at random, then 16 rows
// with their records and memos: CPU microseconds a page, the median.
double enginePage(const fs::path& file, const std::string& key, long records, Pages pages) {
  sqlite3* db = openEngine(file, key);
  sqlite3_stmt* pick = nullptr;
  sqlite3_stmt* page = nullptr;
  sqlite3_prepare_v2(db, "SELECT k0 FROM records WHERE ptr = ?1", -1, &pick, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT ptr, data, memo, k0 FROM records INDEXED BY key0 WHERE k0 IS NOT NULL "
                     "AND k0 >= ?1 ORDER BY k0, ptr",
                     -1, &page, nullptr);
  std::mt19937 rng(7);
  std::vector<double> times;
  char buffer[81 + 329];
  for (int i = 0; i < 2000; ++i) {
    sqlite3_bind_int64(pick, 1, 1 + static_cast<long>(rng() % records));
    std::string image;
    if (sqlite3_step(pick) == SQLITE_ROW)
      image.assign(static_cast<const char*>(sqlite3_column_blob(pick, 0)),
                   sqlite3_column_bytes(pick, 0));
    sqlite3_reset(pick);
    image.resize(2);                                              // the text of two letters typed
    if (pages == Pages::FromFile) sqlite3_db_release_memory(db);  // drops every cached page
    double start = threadCpuMicros();
    sqlite3_bind_blob(page, 1, image.data(), static_cast<int>(image.size()), SQLITE_STATIC);
    for (int row = 0; row < 16 && sqlite3_step(page) == SQLITE_ROW; ++row) {
      std::memcpy(buffer, sqlite3_column_blob(page, 1), 81);
      int n = std::min(sqlite3_column_bytes(page, 2), 329);
      if (n > 0) std::memcpy(buffer + 81, sqlite3_column_blob(page, 2), n);
    }
    sqlite3_reset(page);
    if (i >= 200) times.push_back(threadCpuMicros() - start);  // the first warm the cache
  }
  sqlite3_finalize(pick);
  sqlite3_finalize(page);
  sqlite3_close(db);
  return median(times);
}

struct Reference {
  double enciphered, plain;  // CPU us a page
};

// ---- the program, watched from outside --------------------------------

struct Counters {
  long writes = 0, reads = 0;
  double cpuMicros = 0;
};

long field(const std::string& text, const std::string& name) {
  auto at = text.find(name + ": ");
  return at == std::string::npos ? -1 : std::atol(text.c_str() + at + name.size() + 2);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Counters counters(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::string io = slurp(proc + "/io");
  Counters c;
  c.writes = field(io, "syscw");
  c.reads = field(io, "syscr");
  std::ifstream(proc + "/schedstat") >> c.cpuMicros;  // nanoseconds on a processor
  c.cpuMicros /= 1e3;
  return c;
}

// The program waits for a key: asleep in poll() or ppoll() (x86-64
// numbers 7 and 271; the frozen clock's library turns one into the other).
bool waiting(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::string stat = slurp(proc + "/stat");
  auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'S')
    return false;
  std::string call = slurp(proc + "/syscall");
  return call.starts_with("7 ") || call.starts_with("271 ");
}

struct Key {
  double cpuMicros;
  long writes;
  long bytes;
  long reads;  // read calls: the key's own, and pages the engine read
};

std::vector<std::string> withConfig(const fs::path& dir, std::vector<std::string> env) {
  env.push_back("QUARV_CONFIG=" + (dir / "quarvin.conf").string());
  return env;
}

class Program {
 public:
  Program(const std::vector<std::string>& argv, const fs::path& dir,
          std::vector<std::string> env = {})
      : session_(argv, {.cwd = dir.string(), .env = withConfig(dir, std::move(env))}) {}

  PtySession& session() { return session_; }

  // Sends the bytes of one key and waits until the program has read them
  // and waits for the next key.
  Key key(const std::string& bytes) {
    settle();
    const pid_t pid = session_.pid();
    Counters before = counters(pid);
    std::size_t out = session_.output().size();
    session_.send(bytes);
    auto until = Clock::now() + 30s;
    for (;;) {
      session_.pump(1);
      Counters now = counters(pid);
      if (now.reads > before.reads && waiting(pid)) break;
      if (Clock::now() > until) {
        std::fprintf(stderr, "the program did not finish a key:\n%s\n", session_.text().c_str());
        std::exit(3);
      }
    }
    Counters after = counters(pid);
    session_.pump(5);
    return {after.cpuMicros - before.cpuMicros, after.writes - before.writes,
            static_cast<long>(session_.output().size() - out), after.reads - before.reads};
  }

  void untimed(const std::string& bytes) {
    settle();
    key(bytes);
  }

  void expect(const std::string& text) {
    if (!session_.waitForText(text, 30s)) {
      std::fprintf(stderr, "no \"%s\" on the screen:\n%s\n", text.c_str(), session_.text().c_str());
      std::exit(3);
    }
  }

 private:
  void settle() {
    auto until = Clock::now() + 30s;
    while (!waiting(session_.pid()) && Clock::now() < until) session_.pump(1);
    session_.pump(0);
  }

  PtySession session_;
};

struct Figure {
  std::vector<double> cpu;
  long writes = 0, bytes = 0, reads = 0, keys = 0;
  void add(const Key& k) {
    cpu.push_back(k.cpuMicros);
    writes += k.writes;
    reads += k.reads;
    bytes += k.bytes;
    ++keys;
  }
};

void signOnToList(Program& p) {
  p.expect("MARROWGATE APPLICATION SECURITY CONTROL");
  p.untimed("operator\r");
  p.expect("Enter Password");
  p.untimed(std::string(kPassword) + "\r");
  p.expect("ENTER to continue");
  p.untimed(kEnter);
  p.expect("Quit-Exit");
}

char letter(std::mt19937& rng) { return static_cast<char>('A' + rng() % 26); }

constexpr int kKeys = 150;  // of each kind, a round

// Rounds of the whole run, taking turns between the sizes and the builds,
// so that a spell of load on the shared machine falls on every figure alike.
constexpr int kRounds = 3;

// The list by last name: Enter on "Operator scan", Enter on "Phone
// directory by name".
void listKeys(const std::string& program, const fs::path& dir, std::map<std::string, Figure>& f) {
  Program p({program}, dir);
  signOnToList(p);
  p.untimed(kEnter);
  p.expect("OPERATOR MENU");
  p.untimed(kEnter);
  p.expect("Enter Last name");
  std::mt19937 rng(11);
  for (int i = 0; i < kKeys; ++i) {
    p.untimed(kTab);
    p.untimed(std::string(1, letter(rng)));
    f["locator"].add(p.key(std::string(1, letter(rng))));
  }
  for (int i = 0; i < kKeys; ++i) {
    p.untimed(kTab);
    p.untimed(std::string(1, letter(rng)));
    p.untimed(std::string(1, letter(rng)));
    f["PgDn"].add(p.key(kPgDn));
  }
  // From the first page, so that even the small list never runs out.
  p.untimed(kCtrlPgUp);
  for (int i = 0; i < kKeys; ++i) f["Down"].add(p.key(kDown));
}

void viewerKeys(const std::string& program, const fs::path& dir, std::map<std::string, Figure>& f) {
  Program p({program, "--view", (dir / "report.txt").string()}, dir);
  p.expect("Report line 1 of");
  for (int round = 0; round < kKeys / 20; ++round) {
    for (int i = 0; i < 10; ++i) f["viewer"].add(p.key(kPgDn));
    for (int i = 0; i < 10; ++i) f["viewer"].add(p.key(kPgUp));
  }
}

// The calendar on 1 February 1801, then month after month.
void monthKeys(const std::string& program, const fs::path& dir, std::map<std::string, Figure>& f) {
  Program p({program}, dir,
            {std::string("LD_PRELOAD=") + kFaketime, "FAKETIME=@1801-02-01 10:00:00",
             "FAKETIME_DONT_FAKE_MONOTONIC=1"});
  signOnToList(p);
  p.untimed("c");
  p.expect("CALENDAR/APPOINTMENT MENU");
  p.untimed(kEnter);
  p.expect("ENTER to Select");
  for (int i = 0; i < 30; ++i) f["month"].add(p.key(kPgDn));
}

const char* const kScenes[] = {"locator", "PgDn", "Down", "viewer", "month"};

}  // namespace

int main() {
  if (!fs::exists(kFaketime)) {
    std::fprintf(stderr, "libfaketime is missing: scripts/install-deps\n");
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> programs;
  if (const char* before = std::getenv("QUARV3_BEFORE")) {
    std::stringstream paths(before);
    for (std::string path; std::getline(paths, path, ':');)
      if (!path.empty()) programs.push_back({"before", path});
  }
  programs.push_back({"this build", QUARV3_PATH});

  std::map<long, fs::path> dirs;
  for (long n : kSizes) dirs[n] = installation(n);

  // program -> size -> figure, over all the rounds
  std::map<std::string, std::map<long, std::map<std::string, Figure>>> results;
  // size -> the page with its pages in the engine's cache and read from the
  // file, the median of the rounds' medians
  std::map<long, std::array<std::vector<double>, 4>> pages;
  for (int round = 0; round < kRounds; ++round) {
    for (long n : kSizes) {
      const std::string key = directKey(dirs[n]);
      fs::path plain = plainCopy(dirs[n], key);
      auto& [cachedEnciphered, cachedPlain, readEnciphered, readPlain] = pages[n];
      cachedEnciphered.push_back(enginePage(dirs[n] / "DIRECT.DAT", key, n, Pages::InCache));
      cachedPlain.push_back(enginePage(plain, "", n, Pages::InCache));
      readEnciphered.push_back(enginePage(dirs[n] / "DIRECT.DAT", key, n, Pages::FromFile));
      readPlain.push_back(enginePage(plain, "", n, Pages::FromFile));
      for (auto& [name, path] : programs) {
        auto& figures = results[path][n];
        listKeys(path, dirs[n], figures);
        viewerKeys(path, dirs[n], figures);
        monthKeys(path, dirs[n], figures);
      }
    }
  }
  std::map<long, std::pair<Reference, Reference>> reference;
  for (auto& [n, runs] : pages)
    reference[n] = {{median(runs[0]), median(runs[1])}, {median(runs[2]), median(runs[3])}};

  std::printf("\nReference, a page with the engine alone (seek and 16 rows), CPU us:\n");
  std::printf("  %8s %20s %20s\n", "", "pages in the cache", "pages from the file");
  std::printf("  %8s %10s %9s %10s %9s\n", "records", "enciphered", "plain", "enciphered", "plain");
  for (long n : kSizes) {
    auto& [cached, read] = reference[n];
    std::printf("  %8ld %10.1f %9.1f %10.1f %9.1f\n", n, cached.enciphered, cached.plain,
                read.enciphered, read.plain);
  }
  for (auto& [name, path] : programs) {
    std::printf("\n%s (%s): per key, CPU the median in us, and x the reference\n", name.c_str(),
                path.c_str());
    std::printf("  %-8s %8s %7s %7s %7s %8s %10s %9s %10s %9s\n", "", "", "", "", "", "",
                "cache:enc", "plain", "file:enc", "plain");
    std::printf("  %-8s %8s %7s %7s %7s %8s\n", "key", "records", "writes", "bytes", "reads",
                "CPU us");
    for (const char* scene : kScenes) {
      double small = 0;
      for (long n : kSizes) {
        Figure& f = results[path][n][scene];
        double cpu = median(f.cpu);
        if (n == kSizes[0]) small = cpu;
        const double keys = f.keys ? double(f.keys) : 1.0;
        auto& [cached, read] = reference[n];
        std::printf("  %-8s %8ld %7.2f %7.0f %7.2f %8.1f %10.2f %9.2f %10.2f %9.2f", scene, n,
                    double(f.writes) / keys, double(f.bytes) / keys, double(f.reads) / keys, cpu,
                    cpu / cached.enciphered, cpu / cached.plain, cpu / read.enciphered,
                    cpu / read.plain);
        if (n != kSizes[0]) std::printf("   (%.2f x the figure at %ld)", cpu / small, kSizes[0]);
        std::printf("\n");
      }
    }
  }
  return 0;
}
