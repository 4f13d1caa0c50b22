#include "support/progress.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "services/values/text.h"

namespace quarv::adm {

namespace {

bool quiet = false;
// When the rate is taken to have settled: this long and this share done.
constexpr double kSettleSeconds = 2.0;
constexpr long kSettlePercent = 3;
volatile sig_atomic_t stopAsked = 0;
volatile sig_atomic_t endAtOnce = 0;
// What a progress line left on the terminal, wiped by the handler too.
volatile sig_atomic_t lineShown = 0;

void writeAll(const char* s, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDERR_FILENO, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

void onCtrlC(int) {
  stopAsked = 1;
  if (!endAtOnce) return;
  static const char wipeLine[] = "\r\033[K";
  static const char said[] = "quarvadm: Stopped by Ctrl-C; no file was changed.\n";
  if (lineShown) writeAll(wipeLine, sizeof wipeLine - 1);
  writeAll(said, sizeof said - 1);
  _exit(130);
}

std::string seconds(double s) {
  long n = static_cast<long>(s + 0.5);
  if (n < 60) return std::to_string(n) + " s";
  return std::to_string(n / 60) + " min " + std::to_string(n % 60) + " s";
}

}  // namespace

void setQuiet(bool q) { quiet = q; }

void catchCtrlC() {
  struct sigaction sa {};
  sa.sa_handler = onCtrlC;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a read of standard input returns to look at the flag
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool stopRequested() { return stopAsked != 0; }

void stopIfRequested() {
  if (stopAsked) throw Stopped();
}

CtrlCEndsAtOnce::CtrlCEndsAtOnce() {
  endAtOnce = 1;
  if (stopAsked) onCtrlC(SIGINT);
}

CtrlCEndsAtOnce::~CtrlCEndsAtOnce() { endAtOnce = 0; }

Progress::Progress(std::string what, long total)
    : shown_(!quiet && isatty(STDERR_FILENO)),
      what_(std::move(what)),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_ - std::chrono::seconds(1)) {}  // the first line at once

Progress::~Progress() { wipe(); }

void Progress::phase(std::string name, long total, std::string unit) {
  phase_ = std::move(name);
  unit_ = std::move(unit);
  total_ = total;
  done_ = 0;
  start_ = std::chrono::steady_clock::now();
  tick();
}

void Progress::during(std::string name, long records,
                      const std::function<void(const ProgressHook&)>& work) {
  phase_ = std::move(name);
  unit_ = "records";
  total_ = records;
  done_ = 0;
  start_ = std::chrono::steady_clock::now();
  CtrlCEndsAtOnce ends;
  if (!shown_) return work(ProgressHook{});
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  // The layer's steps: a new step starts its own count and clock.
  const ProgressHook hook = [&](const WorkProgress& p) {
    std::lock_guard lock(m);
    if (p.step != phase_) {
      phase_ = std::string(p.step);
      start_ = std::chrono::steady_clock::now();
    }
    unit_ = std::string(p.unit);
    done_ = p.done;
    total_ = p.total;
  };
  std::thread drawer([&] {
    std::unique_lock lock(m);
    do show(line(std::chrono::steady_clock::now(), true));
    while (!cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return finished; }));
  });
  struct Join {
    std::mutex& m;
    std::condition_variable& cv;
    bool& finished;
    std::thread& t;
    ~Join() {
      {
        std::lock_guard lock(m);
        finished = true;
      }
      cv.notify_one();
      t.join();
    }
  } join{m, cv, finished, drawer};
  work(hook);
}

void Progress::tick() {
  stopIfRequested();
  if (!shown_) return;
  auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  draw();
}

void Progress::draw() { show(line(lastDraw_, false)); }

std::string Progress::line(std::chrono::steady_clock::time_point now, bool timed) const {
  double elapsed = std::chrono::duration<double>(now - start_).count();
  std::string text = what_ + ": " + phase_;
  if (done_ > 0 || total_ > 0 || !timed) {
    text += phase_.empty() ? "" : " ";
    if (done_ > 0 || !timed) text += withCommas(done_) + (total_ > 0 ? " of " : "");
    if (total_ > 0) text += withCommas(total_);
    text += " " + unit_;
  }
  if (elapsed > 0.2 && done_ > 0) {
    double rate = done_ / elapsed;
    // A few large units (indexes) have no rate worth showing, only the time.
    if (rate >= 1) text += ", " + withCommas(static_cast<long long>(rate)) + "/s";
    // The first moments (opening, the first batch) are slower than the
    // rest: the time left is told once the rate has settled.
    const bool settled = elapsed >= kSettleSeconds && done_ * 100 >= total_ * kSettlePercent;
    if (total_ > done_ && settled) text += ", " + seconds((total_ - done_) / rate) + " left";
  } else if (timed) {
    text += ", " + seconds(elapsed) + " so far";
  }
  return text;
}

// The line is rewritten in place, so it must never wrap: it is cut to one
// column less than the terminal has (a line that filled the last column
// would move the cursor on in some terminals).
void Progress::show(const std::string& text) {
  std::string fitted = text;
  winsize ws{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1) {
    std::size_t room = ws.ws_col - 1u, cut = 0, cells = 0;
    while (cut < fitted.size() && cells < room) {
      ++cut;
      while (cut < fitted.size() && (static_cast<unsigned char>(fitted[cut]) & 0xC0) == 0x80)
        ++cut;  // the rest of a UTF-8 character
      ++cells;
    }
    fitted.resize(cut);
  }
  std::string out = "\r" + fitted + "\033[K";
  drawnWidth_ = fitted.size();
  writeAll(out.data(), out.size());
  lineShown = 1;
}

void Progress::wipe() {
  if (!shown_ || !lineShown) return;
  writeAll("\r\033[K", 4);
  lineShown = 0;
  drawnWidth_ = 0;
}

}  // namespace quarv::adm
