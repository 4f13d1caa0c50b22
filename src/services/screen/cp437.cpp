/*
 * Converts text one character at a time between UTF-8 and code page 437.
 */
#include "services/screen/cp437.h"

#include <algorithm>

namespace quarv {

std::string cp437(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    char32_t c = 0;
    std::size_t n = decodeUtf8(s, c);
    int code = n == 0 ? -1 : unicodeToCp437(c);
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
    // A malformed byte gives n == 0; dropping at least one byte keeps the loop moving.
    s.remove_prefix(std::max<std::size_t>(n, 1));
  }
  return out;
}

std::string utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char b : text) appendUtf8(out, cp437ToUnicode(b));
  return out;
}

}  // namespace quarv
