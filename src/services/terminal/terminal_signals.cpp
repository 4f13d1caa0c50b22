/*
 * Lets signal handlers put the terminal back using only data prepared beforehand. Ordinary code
 * stores the descriptor, modes and byte strings in file-wide variables while the signals are
 * blocked. A handler then either sets a flag and writes a byte to a pipe, so that a wait on its
 * read end returns and ordinary code takes the flag, or resets the terminal itself and stops or
 * dies. install() empties both byte strings, so setLeaveBytes() and setEnterBytes() must follow
 * it.
 */
#include "services/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace quarv::terminal_signals {
namespace {

constexpr int kTermination[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrash[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kNotice[] = {SIGWINCH, SIGCONT};
constexpr int kAll[] = {SIGTERM, SIGHUP,  SIGINT,  SIGSEGV,  SIGBUS,  SIGFPE,
                        SIGILL,  SIGABRT, SIGQUIT, SIGWINCH, SIGCONT, SIGTSTP};

struct Bytes {
  char data[512];
  std::size_t size = 0;
};

// Written before install() or with the signals blocked; read by handlers.
int gTty = -1;
termios gCooked{}, gRaw{};
Bytes gLeave, gEnter;
bool gInstalled = false;
struct sigaction gPrevious[std::size(kAll)];
int gWake[2] = {-1, -1};

volatile sig_atomic_t gTermination = 0;
volatile sig_atomic_t gResize = 0;
volatile sig_atomic_t gContinued = 0;

void writeAll(int fd, const Bytes& b) {
  std::size_t done = 0;
  while (done < b.size) {
    ssize_t n = ::write(fd, b.data + done, b.size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += std::size_t(n);
  }
}

void wake() {
  // The interrupted code may be about to read errno, so it is kept. When the non-blocking pipe is
  // full the write fails, but the bytes already in it still wake the reader.
  int saved = errno;
  char c = 1;
  [[maybe_unused]] ssize_t n = ::write(gWake[1], &c, 1);
  errno = saved;
}

void leaveTerminal() {
  if (gTty < 0) return;
  writeAll(gTty, gLeave);
  ::tcsetattr(gTty, TCSADRAIN, &gCooked);
}

// The default action is back before the raise, so the parent sees a death by this very signal;
// SA_NODEFER lets the raise act inside the handler.
[[noreturn]] void dieOf(int sig) {
  leaveTerminal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
  ::_exit(128 + sig);  // only when the signal did not end the process
}

void onCrash(int sig) { dieOf(sig); }

void onTermination(int sig) {
  if (gTermination != 0) dieOf(sig);  // asked twice: the program does not listen
  gTermination = sig;
  wake();
}

void onNotice(int sig) {
  if (sig == SIGWINCH) gResize = 1;
  if (sig == SIGCONT) gContinued = 1;
  wake();
}

void onStop(int) {
  // SIGSTOP cannot be caught: the process halts at the raise below and goes on from there after
  // SIGCONT.
  int saved = errno;
  leaveTerminal();
  ::raise(SIGSTOP);
  // Continued: take the terminal back; the key wait draws everything again.
  if (gTty >= 0) {
    ::tcsetattr(gTty, TCSADRAIN, &gRaw);
    writeAll(gTty, gEnter);
  }
  gContinued = 1;
  wake();
  errno = saved;
}

void setBytes(Bytes& b, std::string_view bytes) {
  b.size = std::min(bytes.size(), sizeof b.data);
  std::memcpy(b.data, bytes.data(), b.size);
}

// Changes to what handlers read happen with all our signals blocked.
class Blocked {
 public:
  Blocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kAll) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~Blocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

bool contains(const int* first, const int* last, int sig) {
  return std::find(first, last, sig) != last;
}

}  // namespace

void install(int ttyFd, const termios& cooked) {
  Blocked blocked;
  if (gWake[0] < 0 && ::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) gWake[0] = gWake[1] = -1;
  gTty = ttyFd;
  gCooked = cooked;
  // Until setEnterBytes() is called, continuing after a stop sets the cooked modes and writes no
  // bytes.
  gRaw = cooked;
  gLeave.size = gEnter.size = 0;
  gTermination = 0;
  gResize = 0;
  gContinued = 0;
  // A repeated install() must not reach the loop, which would save our own handlers in gPrevious
  // as the earlier ones.
  if (gInstalled) return;
  for (std::size_t i = 0; i < std::size(kAll); ++i) {
    int sig = kAll[i];
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    if (contains(std::begin(kCrash), std::end(kCrash), sig)) {
      sa.sa_handler = onCrash;
      sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    } else if (contains(std::begin(kTermination), std::end(kTermination), sig)) {
      sa.sa_handler = onTermination;
      sa.sa_flags = SA_NODEFER;  // a second signal must get through
    } else if (contains(std::begin(kNotice), std::end(kNotice), sig)) {
      sa.sa_handler = onNotice;
      sa.sa_flags = SA_RESTART;
    } else {
      sa.sa_handler = onStop;
      sa.sa_flags = SA_RESTART;
    }
    ::sigaction(sig, &sa, &gPrevious[i]);
  }
  gInstalled = true;
}

void setLeaveBytes(std::string_view bytes) {
  Blocked blocked;
  setBytes(gLeave, bytes);
}

void setEnterBytes(std::string_view bytes, const termios& raw) {
  Blocked blocked;
  setBytes(gEnter, bytes);
  gRaw = raw;
}

// The wake pipe stays open for a later install(). With gTty at -1, leaveTerminal() does nothing.
void uninstall() {
  Blocked blocked;
  if (gInstalled) {
    for (std::size_t i = 0; i < std::size(kAll); ++i) ::sigaction(kAll[i], &gPrevious[i], nullptr);
    gInstalled = false;
  }
  gTty = -1;
  gLeave.size = gEnter.size = 0;
}

int termination() { return gTermination; }

bool takeResize() {
  if (!gResize) return false;
  gResize = 0;
  return true;
}

bool takeContinued() {
  if (!gContinued) return false;
  gContinued = 0;
  return true;
}

int wakeFd() { return gWake[0]; }

// The loop ends when the empty pipe makes the non-blocking read fail. Drain before taking the
// flags; in the other order, a signal arriving in between would lose its wake-up.
void drainWake() {
  char buf[64];
  while (gWake[0] >= 0 && ::read(gWake[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace quarv::terminal_signals
