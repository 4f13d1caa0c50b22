#include "errors/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "services/values/format.h"

namespace quarv {
namespace {

std::string clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string quoted(std::string_view s) {
  std::string t = clipped(s);
  for (char& c : t)
    if (c == '"') c = ' ';
  return '"' + clipped(t) + '"';
}

}  // namespace

std::string errorLogLine(long date, long time, int code, std::string_view text,
                         std::string_view location) {
  std::string line = quoted(formatNumber(Format::dateYMD(), static_cast<double>(date)));
  line += ',' + quoted(formatNumber(Format::timeHM(), static_cast<double>(time)));
  line += ',' + std::to_string(code);
  line += ',' + quoted(text.substr(0, kErrorTextKept));
  line += ',' + quoted(location.substr(0, kLocationLogged));
  return line + "\r\n";
}

bool appendErrorLog(const std::string& line, const char* path) {
  // A symbolic link put in the log's place is not followed (the program
  // would append to whatever file it names), and the log, which tells of
  // the data's faults, is the owner's to read.
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const char* p = line.data();
  std::size_t left = line.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0) ok = false;
  close(fd);
  return ok;
}

}  // namespace quarv
