#include "printable.h"

#include <cstdio>

namespace quarv::adm {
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

// The length of the UTF-8 sequence at s[i] and its character; 0 when the
// bytes there are not one well-formed sequence.
std::size_t decode(std::string_view s, std::size_t i, char32_t& c) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  std::size_t n = b < 0x80                 ? 1
                  : b >= 0xC2 && b <= 0xDF ? 2
                  : b >= 0xE0 && b <= 0xEF ? 3
                  : b >= 0xF0 && b <= 0xF4 ? 4
                                           : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // The shift leaves the payload bits of the lead byte: for E2 82 AC, n is 3, the mask 0x0F, and
  // the loop builds 0x2, 0x82, 0x20AC.
  c = n == 1 ? b : b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  bool shortest = n == 1 || (n == 2 && c >= 0x80) || (n == 3 && c >= 0x800) ||
                  (n == 4 && c >= 0x10000 && c <= 0x10FFFF);
  if (!shortest || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = decode(text, i, c);
    if (n == 0) {
      // Only one byte is given up, so E2 followed by the letter A shows as \xe2A and the A
      // survives.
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

}  // namespace quarv::adm
