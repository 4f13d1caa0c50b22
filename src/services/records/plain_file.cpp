/*
 * Writes and reads text files, keeps files of records addressed by byte position, and deletes
 * files, turning system errors into the layer's codes. The writer, the reader and the fixed file
 * each check a name and then open it through a PlainHandle, which enters its descriptor in one set
 * shared by the whole program; fileIsOpenInProgram searches that set and the open record files,
 * and removePlainFile relies on it. A write that fails with a system error leaves its text in
 * broken_, and later writes repeat that error until the file is closed, created or opened anew.
 */
#include "services/records/plain_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>

#include "services/records/file_lock.h"
#include "services/records/open_files.h"
#include "services/values/error.h"

namespace quarv {
namespace {

std::set<int>& plainFds() {
  // The set is never destroyed, so a handle that closes while static objects are being torn down
  // at exit still finds it.
  static auto* s = new std::set<int>;
  return *s;
}

int osFailure(int e, const std::string& path) {
  // ENOENT alone does not tell whether the file or its folder is missing, so missingFileCode looks
  // at the folder.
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
  // Blanks, commas and wildcards are refused, so a name padded with blanks fails. The test for u <
  // 128 keeps out letters that a locale adds above ASCII.
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) && u < 128) && kAllowed.find(c) == std::string_view::npos) ok = false;
  }
  setErrorCode(ok ? err::None : err::InvalidData);
  return ok ? err::None : err::InvalidData;
}

bool fileIsOpenInProgram(const std::string& path) {
  struct stat target {};
  // Comparing device and inode finds the file under another spelling, a link or a relative path. A
  // path that cannot be looked up counts as not open.
  return ::stat(path.c_str(), &target) == 0 && fileIsOpenInProgram(target.st_dev, target.st_ino);
}

bool fileIsOpenInProgram(unsigned long long device, unsigned long long inode) {
  for (int fd : plainFds()) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode) return true;
  }
  return records::isOpenRecordFile(device, inode);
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
  // The handle takes ownership of fd and drops what it held before, so fd must not be the
  // descriptor it already holds.
  close();
  fd_ = fd;
  plainFds().insert(fd);
}

int PlainHandle::close() {
  if (fd_ < 0) return err::None;
  // The number leaves the set before the close, because the system may hand it out again at once.
  // For the same reason a close interrupted by a signal is not repeated: Linux has already freed
  // the descriptor.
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
  // One call may take only part of the text: if 60 of 100 bytes go out, the next round sends the
  // other 40. After an error the bytes already sent stay written.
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

// ---- TextWriter -----------------------------------------------------------

namespace {

Status opened(int code) { return Status(code); }

// A write that failed leaves its text behind; later writes give it again.
Status keepFailure(std::string& broken, int code) {
  // Only system errors are kept, and the first one stays. Later writes then stop before touching
  // the file, so no new text follows a half-written line or record.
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
      // Clipping comes twice because a quote turned into a blank can end the text: 5" becomes 5
      // and a blank, then "5" in the file. With the number 7 after it the line reads "5",7.
      std::string t(clipped(*s));
      for (char& c : t) {
        if (c == '"') c = ' ';
      }
      line += '"' + std::string(clipped(t)) + '"';
    } else if (const auto* n = std::get_if<long long>(&fields[i])) {
      line += std::to_string(*n);
    } else {
      char buf[64];
      // to_chars gives the shortest digits that read back as the same double, with a point
      // whatever the locale, so a comma can only be a separator.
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
  // Positions count from 1. A full buffer starting at 1 holds positions 1 to 65536; position 65537
  // gives offset 65536, which is outside, so the next block is read from there. A step back before
  // bufferStart_ gives a negative offset and also reads anew.
  long offset = position_ - bufferStart_;
  if (offset >= 0 && offset < static_cast<long>(buffer_.size())) return err::None;
  buffer_.resize(65536);
  ssize_t n;
  do n = ::pread(file_.fd(), buffer_.data(), buffer_.size(), position_ - 1);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    // The resize above made room that holds no file data, so it must not pass for a block already
    // read.
    buffer_.clear();
    setOsError(std::strerror(errno));
    return err::OsError;
  }
  buffer_.resize(static_cast<size_t>(n));
  bufferStart_ = position_;
  return err::None;
}

std::string TextReader::readLine(int width) {
  // The result has exactly width characters, padded with blanks; longer lines are read to their
  // end but cut. lastBytes_ counts the bytes used up, line end included.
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
      // A carriage return only moves back to the first column and erases nothing: "AB", return,
      // "C" gives "CB". Before a line feed it therefore has no effect.
      column = 0;
    } else if (c == '\t') {
      // Tab stops stand at every eighth column: from column 3 to 8, from 8 to 16.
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
  // The file is not opened with O_APPEND, so the seek is what puts the record at the end. Reading
  // uses pread and never moves this offset.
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
  // pread may return less than asked, so the loop goes on until the record is full or the file
  // ends. With 100 bytes in the file, 20 bytes from position 91 give 10 bytes, then 10 zero bytes
  // and code 33.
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
  // This must come before unlink, which succeeds on an open file and would leave its handle
  // writing to a file without a name.
  if (fileIsOpenInProgram(name)) {
    setErrorCode(err::FileAlreadyOpen);
    return Status(err::FileAlreadyOpen);
  }
  if (::unlink(name.c_str()) != 0) return Status(osFailure(errno, name));
  setErrorCode(err::None);
  return Status(err::None);
}

}  // namespace quarv
