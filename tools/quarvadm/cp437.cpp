#include "cp437.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace quarv::adm {

namespace {

// Glyphs of bytes 0x00 to 0x1F and 0x7F to 0xFF; 0x20 to 0x7E are ASCII.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr std::array<char32_t, 129> kHigh = {
    0x2302,  // 0x7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

char32_t glyph(unsigned char b) {
  if (b < 0x20) return kLow[b];
  if (b < 0x7F) return b;
  return kHigh[b - 0x7F];
}

void put(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

const std::unordered_map<char32_t, unsigned char>& bytesOfGlyphs() {
  static const auto map = [] {
    std::unordered_map<char32_t, unsigned char> m;
    for (int b = 1; b < 256; ++b)
      if (b < 0x20 || b >= 0x7F)
        m[glyph(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
    return m;
  }();
  return map;
}

// One code point from the front of s; false on a malformed sequence.
bool take(std::string_view& s, char32_t& c) {
  auto b = static_cast<unsigned char>(s[0]);
  int n = b < 0x80             ? 1
          : (b & 0xE0) == 0xC0 ? 2
          : (b & 0xF0) == 0xE0 ? 3
          : (b & 0xF8) == 0xF0 ? 4
                               : 0;
  if (n == 0 || static_cast<int>(s.size()) < n) return false;
  c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (int i = 1; i < n; ++i) {
    auto t = static_cast<unsigned char>(s[i]);
    if ((t & 0xC0) != 0x80) return false;
    c = c << 6 | (t & 0x3F);
  }
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  s.remove_prefix(n);
  return true;
}

}  // namespace

std::string toUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) put(out, glyph(static_cast<unsigned char>(ch)));
  return out;
}

std::optional<std::string> toCp437(std::string_view utf8, std::string* bad) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    std::string_view before = utf8;
    char32_t c = 0;
    if (!take(utf8, c)) {
      if (bad) *bad = "a byte that is not UTF-8";
      return std::nullopt;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    auto it = c < 0x20 || c == 0x7F ? bytesOfGlyphs().end() : bytesOfGlyphs().find(c);
    if (it == bytesOfGlyphs().end()) {
      if (bad) {
        if (c < 0x20 || c == 0x7F)
          *bad = "a control character";
        else
          *bad = "\"" + std::string(before.substr(0, before.size() - utf8.size())) +
                 "\", which the data files cannot hold";
      }
      return std::nullopt;
    }
    out += static_cast<char>(it->second);
  }
  return out;
}

}  // namespace quarv::adm
