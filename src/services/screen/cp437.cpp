/*
 * Decodes UTF-8 one character at a time into code page 437 bytes, and does the reverse byte by
 * byte.
 */
#include "services/screen/cp437.h"

namespace quarv {

std::string cp437(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's own bits: E2 94 80 starts as 2, grows to 0x94 and then to
    // 0x2500.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(s[i + k]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Only the lead byte is skipped, so a good character right after it is still decoded.
      ++i;
      continue;
    }
    i += extra + 1;
    int code = unicodeToCp437(c);
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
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
