// The report viewer over a report of 1 GB (lines of 79 characters and
// CR LF, made once by this benchmark in $QUARV_BENCH_DIR/view, default
// /tmp/quarv-view-bench, and reused), against the system's tools on the
// same file in the same run:
//
//   Ctrl-PgDn from the top to the last page    against `wc -l FILE`
//   a search for a text that is not there      against `grep -c TEXT FILE`
//   the same search once every line is known   (read again through the index)
//   one page step from the cache               (PgDn back to a page seen)
//   one page step that misses the cache        (PgUp through the index, and
//                                               PgDn into lines not read yet)
//
// Each time is the best of five runs, taken in turns, with the file in the
// page cache (it is read once before). Then the peak resident memory of the same walk
// (Ctrl-PgDn, search, PgUp) in a process of its own, over the 1 GB report
// and over one of 1 MB, and their ratio. Last, BM_CachedPageSteps: PgDn
// and PgUp in turn over two pages in the cache, as a steady rate.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "reports/view_viewer.h"
#include "services/screen/console.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using view::Viewer;

constexpr std::uintmax_t kLineBytes = 81;
constexpr const char* kAbsent = "QQ NOT IN THIS REPORT";

fs::path benchDir() {
  const char* d = std::getenv("QUARV_BENCH_DIR");
  return fs::path(d ? d : "/tmp/quarv-view-bench") / "view";
}

// A report of about `bytes` bytes: a title line, then detail lines.
void makeReport(const fs::path& path, std::uintmax_t bytes) {
  const std::uintmax_t lines = bytes / kLineBytes;
  if (fs::exists(path) && fs::file_size(path) == lines * kLineBytes) return;
  std::fprintf(stderr, "making %s (%ju lines)\n", path.c_str(), lines);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  static const char* names[] = {"ANDERSON, MARY", "BAKER, JOHN",   "CHEN, LI",    "DUBOIS, ANNE",
                                "EVANS, PETER",   "FISCHER, KARL", "GARCIA, ROSA"};
  std::string chunk;
  char line[128];
  for (std::uintmax_t i = 0; i < lines; ++i) {
    if (i == 0) {
      std::snprintf(line, sizeof line, "\r%-78s", "                 STAFF DIRECTORY BY LAST NAME");
    } else {
      std::snprintf(line, sizeof line, "%-16s %-22s %-10s x%04ju  BLDG %-2ju  ROOM %-4ju %-7s",
                    names[i % 7], (i % 3) ? "ACCOUNTING" : "OPERATIONS", "EXT", i % 10000, i % 40,
                    i % 1000, (i % 5) ? "ACTIVE" : "LEAVE");
    }
    std::string l(line);
    l.resize(79, ' ');
    chunk += l + "\r\n";
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The best of n runs of a shell command's wall time.
double commandTime(const std::string& command, int n) {
  double best = 1e9;
  for (int i = 0; i < n; ++i) {
    auto t = Clock::now();
    if (std::system((command + " > /dev/null").c_str()) != 0 && command.rfind("grep", 0) != 0)
      std::fprintf(stderr, "failed: %s\n", command.c_str());
    best = std::min(best, seconds(Clock::now() - t));
  }
  return best;
}

struct Session {
  HeadlessTerminal term;
  Viewer viewer;
  explicit Session(const fs::path& file) {
    attachTerminal(&term);
    if (!viewer.start(file.string())) {
      std::fprintf(stderr, "cannot open %s\n", file.c_str());
      std::exit(1);
    }
    present();
  }
  ~Session() {
    viewer.end();
    attachTerminal(nullptr);
  }
  // One key to the frame handed to the terminal.
  double step(int k) {
    auto t = Clock::now();
    viewer.act(k);
    viewer.showStatus();
    present();
    return seconds(Clock::now() - t);
  }
  double search(const char* text) {
    term.keys({key::CtrlEnd}).type(text).keys({key::Enter});
    return step(key::ctrl('s'));
  }
};

// The walk whose peak memory is measured, in a child process: its peak
// resident set in kilobytes.
long walkPeakKb(const fs::path& file) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    {
      Session s(file);
      s.step(key::CtrlPgDn);
      s.search(kAbsent);
      for (int i = 0; i < 50; ++i) s.step(key::PgUp);
      s.step(key::CtrlPgUp);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    long kb = u.ru_maxrss;
    if (::write(fds[1], &kb, sizeof kb) != sizeof kb) _exit(1);
    _exit(0);
  }
  long kb = -1;
  close(fds[1]);
  if (::read(fds[0], &kb, sizeof kb) != sizeof kb) kb = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return kb;
}

void BM_CachedPageSteps(benchmark::State& state) {
  Session s(benchDir() / "REPORT1G.TXT");
  s.step(key::CtrlPgDn);
  s.step(key::PgUp);
  bool down = true;
  for (auto _ : state) {
    s.step(down ? key::PgDn : key::PgUp);
    down = !down;
  }
}
BENCHMARK(BM_CachedPageSteps)->Unit(benchmark::kMicrosecond);

int run() {
  const fs::path dir = benchDir();
  fs::create_directories(dir);
  fs::current_path(dir);  // the viewer's index goes here
  const fs::path big = dir / "REPORT1G.TXT", small = dir / "REPORT1M.TXT";
  makeReport(big, std::uintmax_t{1} << 30);
  makeReport(small, std::uintmax_t{1} << 20);
  const std::string quoted = "'" + big.string() + "'";
  commandTime("cat " + quoted, 1);  // into the page cache

  // The references and the viewer take turns, so that a change in the
  // machine's load meets both.
  const int runs = 5;
  double wc = 1e9, grep = 1e9;
  double lastPage = 1e9, search = 1e9, searchKnown = 1e9;
  double cached = 1e9, backward = 1e9, forward = 1e9;
  long lines = 0;
  for (int i = 0; i < runs; ++i) {
    wc = std::min(wc, commandTime("wc -l " + quoted, 1));
    grep = std::min(grep, commandTime(std::string("grep -c '") + kAbsent + "' " + quoted, 1));
    {
      Session s(big);
      lastPage = std::min(lastPage, s.step(key::CtrlPgDn));
      lines = s.viewer.lines().known();
      // Pages back from the end: the steps that load blocks read them back
      // through the index; the way forward again is in the cache.
      double worstMiss = 0, worstHit = 0;
      for (int k = 0; k < 12; ++k) {
        const long loads = s.viewer.cache().loads();
        double t = s.step(key::PgUp);
        if (s.viewer.cache().loads() > loads) worstMiss = std::max(worstMiss, t);
      }
      for (int k = 0; k < 12; ++k) {
        const long loads = s.viewer.cache().loads();
        double t = s.step(key::PgDn);
        if (s.viewer.cache().loads() == loads) worstHit = std::max(worstHit, t);
      }
      backward = std::min(backward, worstMiss);
      cached = std::min(cached, worstHit);
      s.step(key::CtrlPgUp);
      searchKnown = std::min(searchKnown, s.search(kAbsent));
    }
    {
      Session s(big);
      search = std::min(search, s.search(kAbsent));
    }
    {
      Session s(big);
      // Paging into lines not read yet: the steps that load blocks read
      // new lines (four blocks at a time).
      double worst = 0;
      for (int k = 0; k < 40; ++k) {
        const long loads = s.viewer.cache().loads();
        double t = s.step(key::PgDn);
        if (s.viewer.cache().loads() > loads) worst = std::max(worst, t);
      }
      forward = std::min(forward, worst);
    }
  }

  std::printf("Report viewer on %s: %ju bytes, %ld lines of 79 characters and CR LF\n", big.c_str(),
              fs::file_size(big), lines);
  std::printf("  %-46s %8.3f s   wc -l   %8.3f s   ratio %5.2f (target 1.5)\n",
              "Ctrl-PgDn from the top to the last page", lastPage, wc, lastPage / wc);
  std::printf("  %-46s %8.3f s   grep -c %8.3f s   ratio %5.2f (target 3)\n",
              "search for a text that is not there", search, grep, search / grep);
  std::printf("  %-46s %8.3f s   grep -c %8.3f s   ratio %5.2f\n",
              "the same search, every line already known", searchKnown, grep, searchKnown / grep);
  std::printf("  %-46s %8.3f ms (target 1)\n", "page step from the cache (PgDn, worst of 12)",
              cached * 1e3);
  std::printf("  %-46s %8.3f ms (target 1)\n", "page step, cache missed, back (PgUp, worst)",
              backward * 1e3);
  std::printf("  %-46s %8.3f ms (target 1)\n", "page step, cache missed, new lines (worst)",
              forward * 1e3);

  const long peakBig = walkPeakKb(big), peakSmall = walkPeakKb(small);
  std::printf(
      "  peak resident memory of the walk: 1 GB report %ld KB, 1 MB report %ld KB, "
      "ratio %.3f (target 1.10)\n",
      peakBig, peakSmall, double(peakBig) / double(peakSmall));
  return 0;
}

}  // namespace
}  // namespace quarv

int main(int argc, char** argv) {
  if (int rc = quarv::run(); rc != 0) return rc;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
