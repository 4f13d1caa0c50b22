#include "services/records/plain_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>

#include "services/records/file_lock.h"
#include "services/records/open_files.h"
#include "services/values/error.h"
#include "services/values/program_path.h"

extern char** environ;

namespace quarv {
namespace {

std::set<int>& plainFds() {
  static auto* s = new std::set<int>;
  return *s;
}

int osFailure(int e, const std::string& path) {
  int code = (e == ENOENT)                               ? records::missingFileCode(path)
             : (e == ENOTDIR)                            ? err::PathNotFound
             : (e == EACCES || e == EPERM || e == EROFS) ? err::AccessDenied
             : (e == EISDIR)                             ? err::AccessDenied
             : (e == EMFILE || e == ENFILE)              ? err::TooManyOpenFiles
                                                         : err::OsError;
  if (code == err::OsError) {
    setOsError(std::strerror(e));
  } else {
    setErrorCode(code);
  }
  return code;
}

std::string_view clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

int checkFileName(std::string_view name) {
  static constexpr std::string_view kAllowed = "#$%&'()!-_`{}\\.:@/";
  bool ok = !name.empty();
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) && u < 128) && kAllowed.find(c) == std::string_view::npos) ok = false;
  }
  setErrorCode(ok ? err::None : err::InvalidData);
  return ok ? err::None : err::InvalidData;
}

bool fileIsOpenInProgram(const std::string& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return false;
  for (int fd : plainFds()) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
      return true;
    }
  }
  return records::isOpenRecordFile(target.st_dev, target.st_ino);
}

int printerPort(std::string_view name) {
  std::string n;
  for (char c : clipped(name)) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n == "PRN") return 0;
  if (n.size() == 4 && n.compare(0, 3, "LPT") == 0 && n[3] >= '1' && n[3] <= '4') return n[3] - '0';
  return -1;
}

// ---- PlainHandle ----------------------------------------------------------

int PlainHandle::open(const std::string& path, int flags) {
  close();
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return osFailure(errno, path);
  adopt(fd);
  setErrorCode(err::None);
  return err::None;
}

void PlainHandle::adopt(int fd) {
  close();
  fd_ = fd;
  plainFds().insert(fd);
}

int PlainHandle::close() {
  if (fd_ < 0) return err::None;
  plainFds().erase(fd_);
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0 && errno != EINTR) {
    setOsError(std::strerror(errno));
    return err::OsError;
  }
  return err::None;
}

int PlainHandle::writeAll(std::string_view bytes) {
  if (fd_ < 0) {
    setErrorCode(err::FileNotOpen);
    return err::FileNotOpen;
  }
  while (!bytes.empty()) {
    // send() on a socket, so that a print client that went away gives an
    // error rather than a signal that ends the program.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      setOsError(std::strerror(errno));
      return err::OsError;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  setErrorCode(err::None);
  return err::None;
}

// ---- ReportOutput ---------------------------------------------------------

int ReportOutput::openPrinter(int port) {
  const std::string& where = port == 0 ? printers_.PRN : printers_.LPT[port - 1];
  target_ = port == 0 ? "PRN" : "LPT" + std::to_string(port);
  if (where.empty()) {  // a port the settings leave unset
    setErrorCode(err::AccessDenied);
    return err::AccessDenied;
  }
  if (where.compare(0, 5, "file:") == 0) {
    return file_.open(where.substr(5), O_WRONLY | O_CREAT | O_APPEND);
  }
  // A print queue: "lp -d QUEUE" reads the output on its standard input;
  // "queue:" alone is the print service's default queue (no -d).
  std::string queue = where.compare(0, 6, "queue:") == 0 ? where.substr(6) : where;
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    setOsError(std::strerror(errno));
    return err::OsError;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sv[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char lp[] = "lp", dashD[] = "-d", dashS[] = "-s";
  char* argv[] = {lp, dashS, queue.empty() ? nullptr : dashD, queue.data(), nullptr};
  pid_t pid = -1;
  // Looked up as SPOOL looks it up: never in the current directory.
  const std::string client = findProgram("lp");
  int rc = client.empty() ? ENOENT
                          : ::posix_spawn(&pid, client.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(sv[0]);
  if (rc != 0) {
    ::close(sv[1]);
    setOsError(std::string("cannot start the print client: ") + std::strerror(rc));
    return err::OsError;
  }
  ::shutdown(sv[1], SHUT_RD);
  file_.adopt(sv[1]);
  spooler_ = pid;
  setErrorCode(err::None);
  return err::None;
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
    if (fileIsOpenInProgram(path)) {
      code = err::FileAlreadyOpen;
    } else {
      code = file_.open(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
      if (code == err::None) {
        target_ = path;
        return;
      }
    }
  }
  // The output goes to the standard printer; the error code tells why.
  std::string text = errorText(code);
  openPrinter(0);
  if (code == err::OsError) {
    setOsError(text);
  } else {
    setErrorCode(code);
  }
}

void ReportOutput::write(std::string_view bytes) { file_.writeAll(bytes); }

void ReportOutput::close() {
  int code = file_.close();
  if (spooler_ > 0) {
    int status = 0;
    while (::waitpid(spooler_, &status, 0) < 0 && errno == EINTR) {
    }
    spooler_ = -1;
    if (code == err::None && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      setOsError("the print queue did not take the output");
      code = err::OsError;
    }
  }
  target_.clear();
  if (code == err::None) setErrorCode(err::None);
}

// ---- TextWriter -----------------------------------------------------------

namespace {

Status opened(int code) { return Status(code); }

// A write that failed leaves its text behind; later writes give it again.
Status keepFailure(std::string& broken, int code) {
  if (code == err::OsError && broken.empty()) broken = ERROR();
  return Status(code);
}

Status stillFailed(const std::string& broken) {
  setOsError(broken);
  return Status(err::OsError);
}

}  // namespace

Status TextWriter::create(const std::string& name) {
  broken_.clear();
  if (int code = checkFileName(name)) return Status(code);
  return opened(file_.open(name, O_WRONLY | O_CREAT | O_TRUNC));
}

Status TextWriter::append(const std::string& name) {
  broken_.clear();
  if (int code = checkFileName(name)) return Status(code);
  return opened(file_.open(name, O_WRONLY | O_CREAT | O_APPEND));
}

Status TextWriter::writeLine(std::string_view text) {
  if (!broken_.empty()) return stillFailed(broken_);
  std::string line(clipped(text));
  line += "\r\n";
  return keepFailure(broken_, file_.writeAll(line));
}

Status TextWriter::writeFields(const std::vector<Field>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    if (const auto* s = std::get_if<std::string>(&fields[i])) {
      std::string t(clipped(*s));
      for (char& c : t) {
        if (c == '"') c = ' ';
      }
      line += '"' + std::string(clipped(t)) + '"';
    } else if (const auto* n = std::get_if<long long>(&fields[i])) {
      line += std::to_string(*n);
    } else {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(fields[i]));
      line.append(buf, r.ptr);
    }
  }
  return writeLine(line);
}

Status TextWriter::close() {
  broken_.clear();  // the failure was told by the write that met it
  const int code = file_.close();
  if (code == err::None) setErrorCode(err::None);
  return Status(code);
}

// ---- TextReader -----------------------------------------------------------

Status TextReader::open(const std::string& name) {
  (void)close();  // whatever came of the file before, this one starts afresh
  if (int code = checkFileName(name)) return Status(code);
  if (int code = file_.open(name, O_RDONLY)) return Status(code);
  struct stat st {};
  ::fstat(file_.fd(), &st);
  size_ = static_cast<long>(st.st_size);
  position_ = 1;
  lastBytes_ = 0;
  ended_ = false;
  buffer_.clear();
  bufferStart_ = 1;
  return Status(err::None);
}

Status TextReader::setPosition(long position) {
  position_ = position < 1 ? 1 : position;
  ended_ = false;
  setErrorCode(file_.isOpen() ? err::None : err::FileNotOpen);
  return currentStatus();
}
// Makes sure that the buffer holds the byte at position_; 0 or the error.
int TextReader::fill() {
  long offset = position_ - bufferStart_;
  if (offset >= 0 && offset < static_cast<long>(buffer_.size())) return err::None;
  buffer_.resize(65536);
  ssize_t n;
  do n = ::pread(file_.fd(), buffer_.data(), buffer_.size(), position_ - 1);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    buffer_.clear();
    setOsError(std::strerror(errno));
    return err::OsError;
  }
  buffer_.resize(static_cast<size_t>(n));
  bufferStart_ = position_;
  return err::None;
}

std::string TextReader::readLine(int width) {
  std::string line(width > 0 ? width : 0, ' ');
  lastBytes_ = 0;
  if (!file_.isOpen()) {
    setErrorCode(err::FileNotOpen);
    return line;
  }
  if (atEnd()) {
    setErrorCode(err::EndOfFile);
    return line;
  }
  int column = 0;
  while (position_ <= size_) {
    if (fill() != err::None) return line;
    if (buffer_.empty()) break;  // the file got shorter
    char c = buffer_[position_ - bufferStart_];
    ++position_;
    ++lastBytes_;
    if (c == '\n') break;
    if (c == '\x1A') {
      ended_ = true;
      break;
    }
    if (c == '\r') {
      column = 0;
    } else if (c == '\t') {
      column = (column / 8 + 1) * 8;
    } else {
      if (column < width) line[column] = c;
      ++column;
    }
  }
  setErrorCode(err::None);
  return line;
}

Status TextReader::close() {
  (void)file_.close();  // nothing was written that a failed close could lose
  size_ = 0;
  setErrorCode(err::None);
  return Status(err::None);
}

// ---- FixedFile ------------------------------------------------------------

Status FixedFile::create(const std::string& name) {
  broken_.clear();
  if (int code = checkFileName(name)) return Status(code);
  return opened(file_.open(name, O_RDWR | O_CREAT | O_TRUNC));
}

Status FixedFile::open(const std::string& name) {
  broken_.clear();
  if (int code = checkFileName(name)) return Status(code);
  return opened(file_.open(name, O_RDWR));
}

Status FixedFile::append(std::string_view record) {
  if (!file_.isOpen()) {
    setErrorCode(err::FileNotOpen);
    return Status(err::FileNotOpen);
  }
  if (!broken_.empty()) return stillFailed(broken_);
  if (::lseek(file_.fd(), 0, SEEK_END) < 0) {
    setOsError(std::strerror(errno));
    return keepFailure(broken_, err::OsError);
  }
  return keepFailure(broken_, file_.writeAll(record));
}

std::string FixedFile::read(long position, int size) {
  std::string out(size > 0 ? size : 0, '\0');
  if (!file_.isOpen()) {
    setErrorCode(err::FileNotOpen);
    return out;
  }
  if (position < 1) {
    setErrorCode(err::RecordNotAvailable);
    return out;
  }
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::pread(file_.fd(), out.data() + got, out.size() - got, position - 1 + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      setOsError(std::strerror(errno));
      return out;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  setErrorCode(got == out.size() ? err::None : 33);  // RECORD NOT AVAILABLE past the end
  return out;
}

Status FixedFile::close() {
  broken_.clear();  // the failure was told by the write that met it
  const int code = file_.close();
  if (code == err::None) setErrorCode(err::None);
  return Status(code);
}

Status removePlainFile(const std::string& name) {
  if (int code = checkFileName(name)) return Status(code);
  if (fileIsOpenInProgram(name)) {
    setErrorCode(err::FileAlreadyOpen);
    return Status(err::FileAlreadyOpen);
  }
  if (::unlink(name.c_str()) != 0) return Status(osFailure(errno, name));
  setErrorCode(err::None);
  return Status(err::None);
}

}  // namespace quarv
