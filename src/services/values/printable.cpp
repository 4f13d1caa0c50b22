/*
 * Goes through the text one UTF-8 sequence at a time, copying it or putting an escape in its
 * place; a byte that does not decode is escaped alone and decoding resumes at the next.
 */
#include "services/values/printable.h"

#include <cstdio>

#include "services/values/cp437.h"

namespace quarv {
namespace {

// The characters that change the order in which text is shown.
bool isBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string hex(const char* form, unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, form, value);
  return buf;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = decodeUtf8(text.substr(i), c);
    if (n == 0) {
      out += hex("\\x%02x", static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F)
      out += hex("\\x%02x", static_cast<unsigned>(c));
    else if ((c >= 0x80 && c <= 0x9F) || isBidiControl(c))
      out += hex("\\u%04x", static_cast<unsigned>(c));
    else
      out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace quarv
