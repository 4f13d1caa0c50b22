// What the real terminal writes and how long present() takes, on a
// pseudo-terminal of 80 by 25 with the xterm-256color description.
//
//   BM_BytesOneRowAgainstFullRedraw  bytes for one changed row, for a
//                                    frame whose every cell changed, and
//                                    for a full repaint, in the same run
//   BM_PresentOneRow                 time of present() with one changed row
//   BM_PresentAllCells               time of present() with every cell changed
//   BM_PresentNewPage                time of present() with the sixteen list
//                                    rows of another page (a locator key)
//   BM_PresentUnchanged              time of present() with nothing changed
//   BM_ReadWithoutWaiting            time of readKey(0) with no key typed: the
//                                    look for a waiting key that long work
//                                    makes at every step
//
// Targets: one changed row under 200 bytes and at least ten times fewer
// bytes than a full redraw.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "services/terminal/real_terminal.h"

using namespace quarv;

namespace {

void put(Frame& f, int row, int col, std::string_view text, std::uint8_t attr) {
  for (char ch : text) f[row - 1][col - 1] = {std::uint8_t(ch), attr}, ++col;
}

// The sixteen list rows, from record `first` on; the bar on the fourth.
void showPage(Frame& f, int first) {
  for (int r = 0; r < 16; ++r) {
    std::string line = "Surname" + std::to_string(first + r) + "       Firstname" +
                       std::to_string(first % 10 + r) + "    Department " +
                       std::to_string((first + r) % 7) + "         " + std::to_string(4700 + r);
    line.resize(76, ' ');
    put(f, 5 + r, 3, line, r == 3 ? 0x70 : 0x1F);
  }
}

// A list screen as the program draws them: a double frame, a title, a
// divider and sixteen rows of a directory list with a bar on one.
Frame listScreen() {
  Frame f;
  for (auto& row : f)
    for (Cell& c : row) c = {' ', 0x1F};
  for (int c = 2; c < kCols; ++c) f[0][c - 1].ch = f[kRows - 1][c - 1].ch = f[3][c - 1].ch = 0xCD;
  for (int r = 1; r <= kRows; ++r) f[r - 1][0].ch = f[r - 1][kCols - 1].ch = 0xBA;
  f[0][0].ch = 0xC9, f[0][kCols - 1].ch = 0xBB, f[kRows - 1][0].ch = 0xC8;
  f[kRows - 1][kCols - 1].ch = 0xBC, f[3][0].ch = 0xCC, f[3][kCols - 1].ch = 0xB9;
  put(f, 2, 28, "Staff Directory by Last Name", 0x1E);
  put(f, 3, 3, "Last Name        First Name    Department          Extension", 0x1E);
  showPage(f, 100);
  put(f, 23, 3, "Enter change  Ins add  Del delete  Esc leave  Ctrl-C copy", 0x1E);
  return f;
}

Frame otherScreen() {
  Frame f;
  for (auto& row : f)
    for (Cell& c : row) c = {0xB1, 0x70};
  for (int r = 3; r <= 20; ++r)
    put(f, r, 10, "Report line of the viewer with other text in it", 0x17);
  return f;
}

class PtyTerminal {
 public:
  PtyTerminal() {
    winsize ws{};
    ws.ws_row = kRows;
    ws.ws_col = kCols;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
      throw std::runtime_error("openpty");
    RealTerminalOptions o;
    o.inFd = o.outFd = slave_;
    o.term = "xterm-256color";
    term = RealTerminal::open(o);
  }
  ~PtyTerminal() {
    stopDraining();
    term.reset();
    ::close(master_);
    ::close(slave_);
  }

  // The bytes written since the last call, read up to a marker.
  std::size_t bytesSince() {
    static constexpr std::string_view kMarker = "\x1b]7777;m\x07";
    if (::write(slave_, kMarker.data(), kMarker.size()) < 0) throw std::runtime_error("write");
    std::string got;
    while (got.find(kMarker) == std::string::npos) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) throw std::runtime_error("no output");
      char buf[65536];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) got.append(buf, std::size_t(n));
    }
    return got.find(kMarker);
  }

  // Reads everything in the background, for timing present() alone.
  void startDraining() {
    drain_ = true;
    reader_ = std::thread([this] {
      char buf[65536];
      while (drain_) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
          ssize_t n = ::read(master_, buf, sizeof buf);
          if (n > 0) drained += std::size_t(n);
        }
      }
    });
  }
  void stopDraining() {
    drain_ = false;
    if (reader_.joinable()) reader_.join();
  }

  std::unique_ptr<RealTerminal> term;
  std::atomic<std::size_t> drained{0};

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> drain_{false};
  std::thread reader_;
};

// Two versions of row 12 that differ in most cells.
void changeRow(Frame& f, bool which) {
  put(f, 12, 3,
      which ? "Jones, Mary          Sales and Marketing     4712   third floor east  "
            : "Smith, John          Accounts                4711   ground floor west ",
      0x1F);
}

void BM_BytesOneRowAgainstFullRedraw(benchmark::State& state) {
  PtyTerminal pty;
  Frame list = listScreen(), other = otherScreen();
  std::size_t oneRow = 0, allCells = 0, repaint = 0;
  bool which = false;
  pty.term->present(list, {12, 3, false});
  pty.bytesSince();
  for (auto _ : state) {
    changeRow(list, which = !which);
    pty.term->present(list, {12, 3, false});
    oneRow = pty.bytesSince();
    pty.term->present(other, {12, 3, false});
    pty.bytesSince();
    pty.term->present(list, {12, 3, false});
    allCells = pty.bytesSince();
    pty.term->repaint();
    repaint = pty.bytesSince();
  }
  state.counters["one_row_bytes"] = double(oneRow);
  state.counters["all_cells_bytes"] = double(allCells);
  state.counters["repaint_bytes"] = double(repaint);
  state.counters["all_cells_per_one_row"] = double(allCells) / double(oneRow);
  state.counters["repaint_per_one_row"] = double(repaint) / double(oneRow);
}
BENCHMARK(BM_BytesOneRowAgainstFullRedraw)->Iterations(20);

void BM_PresentOneRow(benchmark::State& state) {
  PtyTerminal pty;
  pty.startDraining();
  Frame list = listScreen();
  pty.term->present(list, {12, 3, false});
  bool which = false;
  std::size_t before = pty.drained;
  for (auto _ : state) {
    changeRow(list, which = !which);
    pty.term->present(list, {12, 3, false});
  }
  pty.stopDraining();
  state.counters["bytes_per_present"] =
      benchmark::Counter(double(pty.drained - before) / double(state.iterations()));
}
BENCHMARK(BM_PresentOneRow)->Unit(benchmark::kMicrosecond);

void BM_PresentAllCells(benchmark::State& state) {
  PtyTerminal pty;
  pty.startDraining();
  Frame frames[2] = {listScreen(), otherScreen()};
  int i = 0;
  for (auto _ : state) pty.term->present(frames[i ^= 1], {12, 3, false});
  pty.stopDraining();
}
BENCHMARK(BM_PresentAllCells)->Unit(benchmark::kMicrosecond);

void BM_PresentNewPage(benchmark::State& state) {
  PtyTerminal pty;
  pty.startDraining();
  Frame list = listScreen();
  pty.term->present(list, {12, 3, false});
  int first = 100;
  std::size_t before = pty.drained;
  for (auto _ : state) {
    showPage(list, first = first == 100 ? 537 : 100);
    pty.term->present(list, {4, 20, false});
  }
  pty.stopDraining();
  state.counters["bytes_per_present"] =
      benchmark::Counter(double(pty.drained - before) / double(state.iterations()));
}
BENCHMARK(BM_PresentNewPage)->Unit(benchmark::kMicrosecond);

void BM_PresentUnchanged(benchmark::State& state) {
  PtyTerminal pty;
  Frame list = listScreen();
  pty.term->present(list, {12, 3, false});
  pty.bytesSince();
  for (auto _ : state) pty.term->present(list, {12, 3, false});
  state.counters["bytes"] = double(pty.bytesSince());
}
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMicrosecond);

void BM_ReadWithoutWaiting(benchmark::State& state) {
  PtyTerminal pty;
  for (auto _ : state) benchmark::DoNotOptimize(pty.term->readKey(0));
}
BENCHMARK(BM_ReadWithoutWaiting)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
