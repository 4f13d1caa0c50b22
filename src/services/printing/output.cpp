#include "services/printing/output.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/values/error.h"

namespace quarv {
namespace {

std::string_view clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

int setCode(int code, const std::string& text = "") {
  if (code == err::OsError) {
    setOsError(text);
  } else {
    setErrorCode(code);
  }
  return code;
}

int openFailure(int e) {
  switch (e) {
    case ENOENT:  // even with O_CREAT: a folder of the path is not there
    case ENOTDIR:
      return setCode(err::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:  // the name is a symbolic link
    case ENXIO:  // a FIFO nobody reads, a device that is not there
      return setCode(err::AccessDenied);
    case EMFILE:
    case ENFILE:
      return setCode(err::TooManyOpenFiles);
    default:
      return setCode(err::OsError, std::strerror(e));
  }
}

bool sameFile(const struct stat& a, const std::filesystem::path& p) {
  struct stat b {};
  return ::stat(p.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A name relative to the working directory, the data directory that others
// may write to, is followed through no link at all, its folders included;
// elsewhere the file itself is never a link (O_NOFOLLOW).
int openWithoutLinks(const std::string& path, int flags, mode_t mode) {
  if (!path.empty() && path[0] != '/') {
    open_how how{.flags = static_cast<__u64>(flags),
                 .mode = (flags & O_CREAT) ? mode : 0u,
                 .resolve = RESOLVE_NO_SYMLINKS};
    long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
    // A kernel without openat2 (or a filter that forbids it): the file
    // itself is still never a link.
  }
  return ::open(path.c_str(), flags, mode);
}

}  // namespace

int ReportOutput::openFile(const std::string& path, bool append, bool device) {
  // Not blocking: a FIFO nobody reads fails at once instead of hanging.
  const int flags =
      O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0);
  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    fd = openWithoutLinks(path, flags, 0);  // an existing file: not emptied yet
    if (fd < 0 && errno == ENOENT) {
      fd = openWithoutLinks(path, flags | O_CREAT | O_EXCL, 0600);
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile: open that one
    }
    if (fd < 0) break;
  }
  if (fd < 0) return openFailure(errno);
  struct stat st {};
  int code = err::None;
  if (::fstat(fd, &st) != 0) {
    code = err::AccessDenied;
  } else if (fileIsOpenInProgram(st.st_dev, st.st_ino)) {
    code = err::FileAlreadyOpen;
  } else if (!(S_ISREG(st.st_mode) || (device && S_ISCHR(st.st_mode)))) {
    code = err::AccessDenied;
  } else {
    for (const auto& g : guarded_) {
      if (sameFile(st, g)) code = err::AccessDenied;
    }
  }
  // Blocking again; emptied only now that it is known to be the file meant.
  if (code == err::None && (::fcntl(fd, F_SETFL, append ? O_APPEND : 0) != 0 ||
                            (!append && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0))) {
    code = openFailure(errno);
  }
  if (code != err::None) {
    ::close(fd);
    return setCode(code);
  }
  file_.adopt(fd);
  return setCode(err::None);
}

int ReportOutput::openPrinter(int port) {
  const std::string& where = port == 0 ? printers_.PRN : printers_.LPT[port - 1];
  target_ = portName(port);
  if (where.empty()) return setCode(err::AccessDenied);  // a port the settings leave unset
  if (where.compare(0, 5, "file:") == 0) return openFile(where.substr(5), true, true);
  // "queue:NAME", or the queue's name alone; "queue:" is the default queue.
  return client_.startJob(where.compare(0, 6, "queue:") == 0 ? std::string_view(where).substr(6)
                                                             : std::string_view(where));
}

void ReportOutput::open(std::string_view destination) {
  close();
  std::string_view name = clipped(destination);
  bool append = !name.empty() && name.front() == '+';
  if (append) name.remove_prefix(1);
  int code = err::None;
  if (int port = printerPort(name); port >= 0) {
    code = openPrinter(port);
    if (code == err::None || port == 0) return;
  } else if ((code = checkFileName(name)) == err::None) {
    std::string path(name);
    code = openFile(path, append, false);
    if (code == err::None) {
      target_ = path;
      return;
    }
  }
  // The output goes to the standard printer; the error code tells why.
  std::string text = errorText(code);
  openPrinter(0);
  setCode(code, text);
}

void ReportOutput::write(std::string_view bytes) {
  if (client_.running()) {
    client_.write(bytes);
  } else {
    file_.writeAll(bytes);
  }
}

void ReportOutput::close() {
  int code = file_.close();
  std::string text = code == err::None ? "" : ERROR();
  if (client_.running() && client_.finish() != err::None && code == err::None) {
    code = err::OsError;
    text = client_.problem();
  }
  target_.clear();
  setCode(code, text);
}

}  // namespace quarv
