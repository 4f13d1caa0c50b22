/*
 * Translates between code page 437 codes and Unicode, and writes and reads UTF-8. One constant
 * table, indexed by code, gives the glyph; an inverse of it, sorted during compilation, is
 * searched by bisection for the way back. The UTF-8 readers take the length of a sequence from one
 * shared classification of lead bytes, so decoding and the test for a cut sequence agree on where
 * a sequence should end. No state is kept between calls, so they can come in any order.
 */
#include "services/values/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quarv {
namespace {

// clang-format off
constexpr std::array<char16_t, 256> kGlyphs = {
    // 0x00 .. 0x1F: the glyphs the PC shows for control codes
    u' ', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    // 0x20 .. 0x7F: ASCII, with the house at 0x7F
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~',
    u'\u2302',
    // 0x80 .. 0xAF: accented letters, currency, punctuation
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0 .. 0xDF: shades, lines and blocks
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0 .. 0xFF: Greek letters and mathematics
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};
// clang-format on

// Characters that are typed for a glyph of the code page under another
// Unicode name.
constexpr std::pair<char16_t, std::uint8_t> kLookAlikes[] = {
    {u'\u03B2', 0xE1},  // Greek beta for sharp s
    {u'\u03BC', 0xE6},  // Greek mu for the micro sign
    {u'\u2126', 0xEA},  // ohm sign for omega
    {u'\u2205', 0xED},  // empty set for phi
    {u'\u03D5', 0xED},  // phi symbol
    {u'\u2208', 0xEE},  // element of for epsilon
    {u'\u2211', 0xE4},  // n-ary sum for sigma
};

// The inverse of kGlyphs with the look-alikes added, as pairs of character and code. A new
// look-alike needs no change here, since the array size follows kLookAlikes.
struct Reverse {
  std::array<std::pair<char16_t, std::uint8_t>, 255 + std::size(kLookAlikes)> entries{};
  constexpr Reverse() {
    std::size_t n = 0;
    // Code 0 is left out because it shares the blank with code 32; this is why the size counts 255
    // glyphs, not 256.
    for (int code = 1; code < 256; ++code) entries[n++] = {kGlyphs[code], std::uint8_t(code)};
    for (auto [ch, code] : kLookAlikes) entries[n++] = {ch, code};
    // Pairs sort by character first, then by code, the order that the search in unicodeToCp437()
    // depends on.
    std::sort(entries.begin(), entries.end());
  }
};
constexpr Reverse kReverse;

}  // namespace

char32_t cp437ToUnicode(std::uint8_t code) { return kGlyphs[code]; }

int unicodeToCp437(char32_t ch) {
  // U+007F is not covered here: it goes on to the search and gives -1, since code 0x7F stands in
  // the table under the house, U+2302.
  if (ch < 0x7F) return ch >= 0x20 ? int(ch) : -1;  // ASCII is itself; controls are no glyph
  if (ch > 0xFFFF) return -1;
  // Code 0 sorts before every stored code, so the search lands on the first entry of the character
  // if there is one. For U+00E9 the key {0xE9, 0} finds {0xE9, 0x82}, and the result is 130.
  auto key = std::pair<char16_t, std::uint8_t>{char16_t(ch), 0};
  auto it = std::lower_bound(kReverse.entries.begin(), kReverse.entries.end(), key);
  return it != kReverse.entries.end() && it->first == ch ? it->second : -1;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Four, six and six bits: U+2302 becomes E2 8C 82.
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// 80 to BF only continue a sequence, C0 and C1 could only begin overlong forms, and F5 upward
// would pass U+10FFFF, so all of these give 0.
std::size_t utf8SequenceLength(unsigned char lead) {
  return lead < 0x80                    ? 1
         : lead >= 0xC2 && lead <= 0xDF ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 0;
}

bool isCutUtf8(std::string_view s) {
  // A byte that begins nothing has length 0 and so is refused here too, along with a sequence that
  // is already complete. E2 8C passes, with 3 bytes due and 2 present.
  if (s.empty() || utf8SequenceLength(static_cast<unsigned char>(s[0])) <= s.size()) return false;
  for (std::size_t k = 1; k < s.size(); ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return false;
  return true;
}

// The result decides whether c counts: a refusal after the lead byte has been read leaves a
// partial or refused value in c.
std::size_t decodeUtf8(std::string_view s, char32_t& c) {
  if (s.empty()) return 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(0);
  std::size_t n = utf8SequenceLength(b);
  if (n == 0 || n > s.size()) return 0;
  // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four. C3 A9 starts as 3, and the loop makes it 3 * 64 + 0x29 = 0xE9.
  c = n == 1 ? b : b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(k) & 0x3F);
  }
  // The smallest character that needs n bytes, indexed by n. E0 80 AF decodes to 0x2F, below
  // 0x800, and is refused as overlong.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

}  // namespace quarv
