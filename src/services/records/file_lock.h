// Whole-file access modes between processes. OPEN keeps every other
// process out of a file for the run and SHARE lets other SHARE users in;
// both are an open-file-description lock on one byte that the database
// engine never locks (its own locks sit at 1 GiB .. 1 GiB + 512), so that
// the two kinds of lock never meet and closing one descriptor never drops
// the other's locks.
#pragma once

#include <string>

namespace quarv::records {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens path and takes the lock without waiting: exclusive for OPEN,
  // shared for SHARE. Sets and returns the error code: 2 or 3 when the file
  // or its folder is missing, 5 when another process holds a lock that
  // conflicts (or the file cannot be opened for writing), 36 when it is no
  // regular file.
  int acquire(const std::string& path, bool exclusive);
  // Keep the descriptor open until the engine has closed the file.
  void release();

  int fd() const { return fd_; }
  // The first bytes of the file and its size, read through the descriptor.
  bool readHeader(unsigned char* out, int n, long long& size) const;
  // True when the file lives on a network file system, where the engine's
  // write-ahead log cannot work and the rollback journal must be used.
  bool onNetworkFileSystem() const;

 private:
  int fd_ = -1;
};

// The other processes that have the file open, as the system tells
// (their open descriptors, their locks): "process 4711 (quarv3)"; empty
// when it does not tell.
std::string processesUsing(const std::string& path);

// True when the file or folder lives on a network file system.
bool onNetworkFileSystem(const std::string& path);

// 2 when the folder of path exists, else 3 (PATH NOT FOUND).
int missingFileCode(const std::string& path);

}  // namespace quarv::records
