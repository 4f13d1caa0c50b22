#include "support/stdio_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "support/tool_error.h"

namespace quarv::adm {

std::string readAllStdin(Progress* progress) {
  if (progress) progress->phase("reading", 0, "lines");
  std::string text;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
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
  if (buf_.size() > (1 << 20)) flush();
}

void Output::flush() {
  if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size())
    throw ToolError("Cannot write to standard output.");
  buf_.clear();
}

}  // namespace quarv::adm
