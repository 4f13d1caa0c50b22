/*
 * Holds a file for this process by a lock on one byte, and finds out which other processes use a
 * file. FileLock::acquire opens the file, makes sure that it is a regular one and then locks it;
 * the descriptor in fd_ carries the lock, and readHeader and the member onNetworkFileSystem work
 * through it, so they need a successful acquire first. processesUsing needs no lock: it joins two
 * searches of /proc into one text.
 */
#include "services/records/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "services/values/error.h"

namespace quarv::records {
namespace {

// 1 GiB + 64 KiB: past the engine's lock bytes and its lock page.
constexpr off_t kAccessByte = 0x40010000;

}  // namespace

int missingFileCode(const std::string& path) {
  auto slash = path.find_last_of('/');
  // The root keeps its slash: "/A.DAT" gives "/", "data/A.DAT" gives "data" and a bare "A.DAT"
  // gives ".".
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  struct stat st {};
  return (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? err::FileNotFound
                                                                : err::PathNotFound;
}

int FileLock::acquire(const std::string& path, bool exclusive) {
  release();
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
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
  // The braces zero l_pid as well, which F_OFD_SETLK demands; with any other value the call fails
  // with EINVAL.
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kAccessByte;
  fl.l_len = 1;
  // The lock belongs to this open descriptor and not to the process, so a second FileLock on the
  // same file conflicts even within this program, unless both are shared.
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
  size = st.st_size;
  if (size < n) return false;
  return ::pread(fd_, out, n, 0) == n;
}

namespace {

// File systems whose locks do not hold between hosts (or, for FUSE, that
// cannot be trusted to hold them), where the write-ahead log cannot work.
bool isNetworkFileSystem(const struct statfs& fs) {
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

}  // namespace

bool FileLock::onNetworkFileSystem() const {
  struct statfs fs {};
  return fd_ >= 0 && ::fstatfs(fd_, &fs) == 0 && isNetworkFileSystem(fs);
}

bool onNetworkFileSystem(const std::string& path) {
  struct statfs fs {};
  return ::statfs(path.c_str(), &fs) == 0 && isNetworkFileSystem(fs);
}

namespace {

// Processes holding a lock on the file, from /proc/locks (POSIX locks
// name their process; open-file-description locks do not).
void lockHolders(const struct stat& st, std::set<long>& pids) {
  // /proc/locks gives the device as two hexadecimal numbers and the inode in decimal: device 8, 17
  // with inode 1234 is "08:11:1234".
  char want[64];
  std::snprintf(want, sizeof want, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string number, kind, mode, access, device;
    long pid = 0;
    // A waiting request has an extra "->" field, which puts a word where pid is read, so the line
    // does not parse and only held locks count. A lock without a process shows -1 and is dropped.
    if (in >> number >> kind >> mode >> access >> pid >> device && device == want && pid > 0)
      pids.insert(pid);
  }
}

// Processes with a descriptor open on the file (those the system lets
// this user see).
void openers(const struct stat& st, std::set<long>& pids) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto& proc : fs::directory_iterator("/proc", ec)) {
    const std::string name = proc.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // When this user may not list a process's descriptors, ec takes the error, the loop runs zero
    // times and the search goes on with the next process.
    for (auto& fd : fs::directory_iterator(proc.path() / "fd", ec)) {
      struct stat target {};
      // stat follows the link to the open file itself; device and inode together identify it
      // whatever name it was opened by.
      if (::stat(fd.path().c_str(), &target) == 0 && target.st_dev == st.st_dev &&
          target.st_ino == st.st_ino) {
        pids.insert(std::stol(name));
        break;
      }
    }
    ec.clear();
  }
}

std::string programName(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::string processesUsing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::set<long> pids;
  lockHolders(st, pids);
  openers(st, pids);
  pids.erase(::getpid());
  std::string out;
  for (long pid : pids) {
    // The set gives each pid once and in rising order, even when both searches found it: 12 and 40
    // become "processes 12 (a), 40 (b)".
    out += out.empty() ? "" : ", ";
    out += std::to_string(pid);
    if (std::string name = programName(pid); !name.empty()) out += " (" + name + ")";
  }
  if (out.empty()) return {};
  return (pids.size() == 1 ? "process " : "processes ") + out;
}

}  // namespace quarv::records
