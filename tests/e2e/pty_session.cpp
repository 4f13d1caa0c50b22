/*
 * Starts a program on a new pseudo-terminal and plays the terminal's part: send() writes to the
 * master side, and pump() moves what the program wrote into both output_ and the emulated screen.
 * Output is taken in only while some call pumps, so the waits alternate between testing their
 * condition and a short pump. running() reaps the program and keeps its wait status for
 * waitExit().
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace quarv::testing {

PtySession::PtySession(std::vector<std::string> argv, PtyOptions options)
    : screen_(options.rows, options.cols) {
  if (argv.empty()) throw std::invalid_argument("no program");
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);
  pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", options.term.c_str(), 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    // putenv keeps the pointer it is given, hence the copy. Coming after the settings above, an
    // entry such as TERM=vt220 overrides them.
    for (const std::string& e : options.env) ::putenv(::strdup(e.c_str()));
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);  // a crash test leaves no core file
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFL, O_NONBLOCK | ::fcntl(master_, F_GETFL));
  // With a slave descriptor still open, the master does not report a hang-up when the program
  // ends. O_NOCTTY keeps it from becoming the test's controlling terminal.
  slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  screen_.onAnswer([this](std::string_view s) { send(s); });
}

PtySession::~PtySession() {
  if (running()) {
    ::kill(pid_, SIGKILL);
    int st;
    ::waitpid(pid_, &st, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      // The terminal may take no more input until the program gets on, so its output is read
      // before the next try.
      pump(1);
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(std::size_t(n));
  }
}

void PtySession::pump(int waitMs) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, waitMs) <= 0) return;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(master_, buf, sizeof buf);
    // The master is non-blocking: an empty terminal ends the loop here, so only the poll above
    // ever waits.
    if (n <= 0) return;
    output_.append(buf, std::size_t(n));
    screen_.feed(std::string_view(buf, std::size_t(n)));
  }
}

bool PtySession::waitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  pump(0);
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(10);
  }
  return true;
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor([&] { return screen_.text().find(text) != std::string::npos; }, timeout);
}

void PtySession::resize(int rows, int cols) {
  // Output already waiting was written for the old size, so it is fed to the screen first.
  pump(0);
  screen_.resize(rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &ws);
}

void PtySession::signal(int sig) { ::kill(pid_, sig); }

bool PtySession::running() {
  // A reaped pid must not be waited for or killed again; the destructor relies on this too.
  if (status_) return false;
  int st = 0;
  if (::waitpid(pid_, &st, WNOHANG) == pid_ && (WIFEXITED(st) || WIFSIGNALED(st))) {
    status_ = st;
    drain();
    return false;
  }
  return true;
}

// After the end: what is still on its way through the terminal.
void PtySession::drain() {
  // Done after five pumps in a row without a new byte, about 100 ms; any output starts the count
  // again.
  for (int quiet = 0; quiet < 5;) {
    std::size_t before = output_.size();
    pump(20);
    quiet = output_.size() == before ? quiet + 1 : 0;
  }
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  waitFor([&] { return !running(); }, timeout);
  return status_;
}

bool PtySession::waitStopped(std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG | WUNTRACED) == pid_ && WIFSTOPPED(st)) {
      drain();
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    pump(10);
  }
}

termios PtySession::modes() const {
  termios t{};
  ::tcgetattr(slave_, &t);
  return t;
}

}  // namespace quarv::testing
