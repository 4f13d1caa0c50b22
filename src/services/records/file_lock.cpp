/*
 * Opens a record file and holds a one-byte lock on it for as long as the descriptor stays open.
 * acquire first drops what was held, then opens, checks for a regular file and locks, and stores
 * the descriptor only at the end, so a failed call leaves the object holding nothing. The header
 * and file system queries read through that descriptor and return false without one.
 */
#include "services/records/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/values/error.h"

namespace quarv::records {
namespace {

// 1 GiB + 64 KiB: past the engine's lock bytes and its lock page.
constexpr off_t kAccessByte = 0x40010000;

}  // namespace

int missingFileCode(const std::string& path) {
  auto slash = path.find_last_of('/');
  // "data/a.dat" gives "data", "a.dat" gives ".", and "/a.dat" keeps its one slash as the root
  // folder.
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  struct stat st {};
  return (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? err::FileNotFound
                                                                : err::PathNotFound;
}

int FileLock::acquire(const std::string& path, bool exclusive) {
  release();
  // An exclusive lock needs a descriptor open for writing. O_CLOEXEC keeps a program started later
  // from inheriting the descriptor, and the lock with it.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved at once, because the stat in missingFileCode may overwrite errno.
    int e = errno;
    int code = (e == ENOENT || e == ENOTDIR)               ? missingFileCode(path)
               : (e == EACCES || e == EROFS || e == EPERM) ? err::AccessDenied
               : e == EISDIR                               ? err::InvalidDataFile
                                                           : err::OsError;
    if (code == err::OsError) {
      setOsError(std::strerror(e));
    } else {
      setErrorCode(code);
    }
    return code;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    setErrorCode(err::InvalidDataFile);
    return err::InvalidDataFile;
  }
  // Zeroed, since F_OFD_SETLK demands an l_pid of 0.
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  // The byte may lie past the end of the file; locking it does not make the file grow.
  fl.l_start = kAccessByte;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    ::close(fd);
    setErrorCode(err::AccessDenied);
    return err::AccessDenied;
  }
  fd_ = fd;
  return err::None;
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
  fd_ = -1;
}

bool FileLock::readHeader(unsigned char* out, int n, long long& size) const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  // Set before the length check, so that a file shorter than n still reports its size along with
  // the false result.
  size = st.st_size;
  if (size < n) return false;
  return ::pread(fd_, out, n, 0) == n;
}

bool FileLock::onNetworkFileSystem() const {
  struct statfs fs {};
  // A failed query gives the same answer as a local disk.
  if (fd_ < 0 || ::fstatfs(fd_, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x01021997UL:  // 9P
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x00C36400UL:  // Ceph
    case 0x47504653UL:  // GPFS
    case 0x5346414FUL:  // AFS
      return true;
    default:
      return false;
  }
}

}  // namespace quarv::records
