/*
 * Points standard input and output at files by replacing their descriptors, so the code that reads
 * and writes needs no knowledge of paths. OutputFile collects the text in a temporary file and
 * renames it in commit; without a commit the destructor removes it. Output keeps a buffer of its
 * own in front of stdout, so it has to be flushed before OutputFile::commit, which flushes stdout
 * alone.
 */
#include "support/stdio_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "data/files.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

bool isStandardStream(const std::string& path) { return path.empty() || path == "-"; }

std::string reason() { return std::strerror(errno); }

// Whether path names one of the data files here or their side files.
bool isDataFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (auto& f : dataFiles())
    for (const char* side : {"", "-wal", "-shm", "-journal"}) {
      const std::string name = std::string(f.layout().diskName) + side;
      // The comparison is of the files themselves, not their spelling, so a relative path or a
      // link to a data file is caught too. A path that does not exist yet gives false through ec.
      if (fs::exists(name, ec) && fs::equivalent(path, name, ec)) return true;
    }
  return false;
}

}  // namespace

void inputFrom(const std::string& path) {
  if (isStandardStream(path)) return;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw ToolError("Cannot read " + path + ": " + reason() + ".");
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    throw ToolError("Cannot read " + path + ": it is a folder.");
  }
  // Opened without blocking so that a pipe with no writer cannot hang the
  // open; the reading itself waits as on standard input.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (dup2(fd, STDIN_FILENO) < 0) throw ToolError("Cannot read " + path + ": " + reason() + ".");
  close(fd);
}

OutputFile::OutputFile(const std::string& path) {
  if (isStandardStream(path)) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw ToolError("Cannot write " + path + ": it is a folder.");
  if (isDataFile(path))
    throw ToolError("Cannot write " + path + ": it is a data file of this directory.");
  // In the same folder as the target, so that rename stays within one file system and replaces the
  // target in one step. mkstemp writes the final name into this string.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) throw ToolError("Cannot write " + path + ": " + reason() + ".");
  // Text still buffered belongs to the former standard output and must leave before the descriptor
  // changes.
  std::fflush(stdout);
  if (dup2(fd, STDOUT_FILENO) < 0) {
    close(fd);
    unlink(temporary.c_str());
    throw ToolError("Cannot write " + path + ": " + reason() + ".");
  }
  close(fd);
  // Set only once everything has succeeded: an empty temporary_ tells commit and the destructor
  // that there is nothing to do. A constructor that throws gets no destructor call, hence the
  // unlink above.
  path_ = path;
  temporary_ = temporary;
}

OutputFile::~OutputFile() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void OutputFile::commit() {
  if (temporary_.empty()) return;
  // The contents must reach the disk before the rename, or a crash could leave the final name on
  // an incomplete file.
  if (std::fflush(stdout) != 0 || fsync(STDOUT_FILENO) != 0)
    throw ToolError("Cannot write " + path_ + ": " + reason() + ".");
  // The file stays for its owner alone, as mkstemp made it: an export is
  // staff data like the data files.
  if (rename(temporary_.c_str(), path_.c_str()) != 0)
    throw ToolError("Cannot write " + path_ + ": " + reason() + ".");
  // The temporary name is gone now; clearing it keeps the destructor from unlinking and makes a
  // second commit do nothing.
  temporary_.clear();
}

std::string readAllStdin(Progress* progress) {
  if (progress) progress->phase("reading", 0, "lines");
  std::string text;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    // The handler set by catchCtrlC does not restart reads, so Ctrl-C arrives here and
    // stopIfRequested throws; after another signal the read is tried again.
    if (n < 0 && errno == EINTR) {
      stopIfRequested();
      continue;
    }
    if (n < 0) throw ToolError("Cannot read standard input.");
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (progress) progress->add(std::count(chunk, chunk + n, '\n'));
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte order mark
  return text;
}

void Output::add(const std::string& s) {
  buf_ += s;
  // The limit is 1,048,576 bytes, tested after appending, so the buffer can exceed it by the last
  // piece added.
  if (buf_.size() > (1 << 20)) flush();
}

void Output::flush() {
  if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size())
    throw ToolError("Cannot write to standard output.");
  buf_.clear();
}

}  // namespace quarv::adm
