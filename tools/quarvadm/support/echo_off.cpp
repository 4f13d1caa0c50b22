#include "support/echo_off.h"

#include <unistd.h>

#include <cstring>
#include <iterator>

namespace quarv::adm {
namespace {

// Every signal whose default action ends the process.
constexpr int kEnding[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,
                           SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGSTKFLT, SIGPWR};
static_assert(std::size(kEnding) <= 32);

// Read by the handler: only async-signal-safe calls touch them there.
int guardedFd = -1;
termios savedModes;

void restoreAndEnd(int sig) {
  tcsetattr(guardedFd, TCSANOW, &savedModes);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(sig, &plain, nullptr);
  raise(sig);  // delivered once this handler returns
}

}  // namespace

EchoOff::EchoOff(int fd) {
  tcgetattr(fd, &savedModes);
  guardedFd = fd;
  struct sigaction act {};
  act.sa_handler = restoreAndEnd;
  sigemptyset(&act.sa_mask);
  for (std::size_t i = 0; i < std::size(kEnding); ++i) {
    sigaction(kEnding[i], nullptr, &before_[i]);
    if (before_[i].sa_handler == SIG_IGN) continue;  // an ignored signal ends nothing
    sigaction(kEnding[i], &act, nullptr);
  }
  termios quiet = savedModes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(fd, TCSAFLUSH, &quiet);
}

EchoOff::~EchoOff() {
  tcsetattr(guardedFd, TCSAFLUSH, &savedModes);
  for (std::size_t i = 0; i < std::size(kEnding); ++i) {
    if (before_[i].sa_handler != SIG_IGN) sigaction(kEnding[i], &before_[i], nullptr);
  }
  guardedFd = -1;
}

}  // namespace quarv::adm
