/*
 * Creates a temporary file under a random name and removes it through remove(), the destructor, a
 * program-end handler or a signal handler. The constructor installs the handlers once the file
 * exists, and forget() takes them back. The path and the previous signal actions are held once for
 * the whole process, so only one such file may exist at a time.
 */
#include "reports/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "services/values/error.h"
#include "services/values/program_end.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// Signals that end the program: the file goes first, then the handler that
// was there before (the terminal's, or the default action) takes over.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                            SIGBUS,  SIGFPE, SIGILL, SIGABRT};
struct sigaction gPrevious[std::size(kSignals)];
char gPath[PATH_MAX + 1];  // absolute; read by the handlers
volatile sig_atomic_t gArmed = 0;

void onSignal(int sig, siginfo_t* info, void* context) {
  // The interrupted code may be about to read errno, which unlink can change.
  int saved = errno;
  if (gArmed) ::unlink(gPath);
  errno = saved;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& prev = gPrevious[i];
    // This flag tells which of the two handler members is the valid one.
    if (prev.sa_flags & SA_SIGINFO) {
      prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler == SIG_IGN) {
      return;
    } else if (prev.sa_handler == SIG_DFL) {
      ::signal(sig, SIG_DFL);
      ::raise(sig);
    } else {
      prev.sa_handler(sig);
    }
  }
}

void arm(const std::string& path) {
  std::size_t n = std::min(path.size(), sizeof gPath - 1);
  std::memcpy(gPath, path.data(), n);
  gPath[n] = 0;
  // Raised after the path is complete and before a handler is installed, so no handler reads half
  // a path.
  gArmed = 1;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = onSignal;
    // SA_NODEFER leaves the signal unblocked in its own handler, so the raise in onSignal takes
    // effect at once.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    ::sigaction(kSignals[i], &sa, &gPrevious[i]);
  }
}

void disarm() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  }
  gArmed = 0;
}

std::string absolute(const std::string& name) {
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return name;
  // An absolute path still finds the file after a change of directory.
  return std::string(cwd) + "/" + name;
}

}  // namespace

TemporaryReportFile::TemporaryReportFile() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = "$T" + std::to_string(randomBetween(100000, 999999)) + ".TMP";
    int fd =
        ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      fd_ = fd;
      made_ = true;
      std::string path = absolute(name_);
      arm(path);
      // The handler holds its own copy of the path and does not depend on this object.
      endHandler_ = onProgramEnd([path] { ::unlink(path.c_str()); });
      return;
    }
    // Only a name already taken is worth another draw.
    if (errno != EEXIST) {
      failure_ = std::strerror(errno);
      return;
    }
  }
  failure_ = "no free name for a temporary file";
}

TemporaryReportFile::~TemporaryReportFile() {
  if (fd_ >= 0) ::close(fd_);
  if (made_) ::unlink(gPath);
  forget();
}

int TemporaryReportFile::writer() {
  if (fd_ < 0) return -1;
  // The duplicate shares its file offset with fd_: after 500 bytes written through it, fd_ stands
  // at 500 too.
  int w = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (w < 0) failure_ = std::strerror(errno);
  return w;
}

Status TemporaryReportFile::remove() {
  int code = err::None;
  if (fd_ < 0) {
    code = err::FileNotOpen;
  } else {
    // The report goes with the file this run made, whatever name may still
    // reach it; the name is this run's, whatever file was put there.
    if (::ftruncate(fd_, 0) != 0) code = err::AccessDenied;
    // A name that is already gone counts as removed.
    if (::unlink(name_.c_str()) != 0 && errno != ENOENT) code = err::AccessDenied;
    ::close(fd_);
    // Keeps the destructor from closing a number that may by then belong to another file.
    fd_ = -1;
  }
  forget();
  setErrorCode(code);
  return Status(code);
}

void TemporaryReportFile::forget() {
  // Makes a second call harmless, as when the destructor follows remove().
  if (!made_) return;
  made_ = false;
  disarm();
  removeEndHandler(endHandler_);
}

}  // namespace quarv
