/*
 * Checks the two-way mapping between code page 437 bytes and Unicode characters, and the UTF-8
 * decoding that goes with it. Codes 1 to 255 must each have a glyph of their own and come back
 * unchanged, while characters outside the page give -1 and a few look-alikes are accepted in one
 * direction only.
 */
#include "services/values/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace quarv {
namespace {

TEST(Cp437, KnownGlyphs) {
  struct Glyph {
    int code;
    char32_t ch;
  };
  for (Glyph g :
       {Glyph{0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x08, U'\u25D8'}, {0x09, U'\u25CB'},
        {0x0A, U'\u25D9'},      {0x0D, U'\u266A'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
        {0x41, U'A'},           {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9B, U'\u00A2'},
        {0xB0, U'\u2591'},      {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
        {0xE1, U'\u00DF'},      {0xE6, U'\u00B5'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'}}) {
    EXPECT_EQ(cp437ToUnicode(std::uint8_t(g.code)), g.ch) << g.code;
  }
  // Code 0 draws as a blank, the same as 32, which is why the round trip below starts at 1.
  EXPECT_EQ(cp437ToUnicode(0), U' ');
}

// Every code draws as one printable, one-cell Unicode character of its
// own, and typing that character gives the code back.
TEST(Cp437, EveryCodeIsAPrintableGlyphOfItsOwn) {
  // wcwidth follows LC_CTYPE, so without a UTF-8 locale the widths below would mean nothing.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t ch = cp437ToUnicode(std::uint8_t(code));
    EXPECT_FALSE(ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) << "control character for " << code;
    EXPECT_EQ(wcwidth(wchar_t(ch)), 1) << "width of the glyph of " << code;
    EXPECT_TRUE(seen.insert(ch).second) << "glyph of " << code << " used twice";
    EXPECT_EQ(unicodeToCp437(ch), code) << code;
  }
}

TEST(Cp437, CharactersOutsideTheCodePage) {
  for (char32_t ch : {U'\u20AC', U'\u0000', U'\u001B', U'\u007F', U'\u0085', U'\U0001F600',
                      U'\u0100', U'\uFFFD'}) {
    EXPECT_EQ(unicodeToCp437(ch), -1) << std::uint32_t(ch);
  }
  // Two codes draw as a blank; typing one must give 32, not 0.
  EXPECT_EQ(unicodeToCp437(U' '), 32);
}

TEST(Cp437, LookAlikes) {
  EXPECT_EQ(unicodeToCp437(U'\u03B2'), 0xE1);  // beta
  EXPECT_EQ(unicodeToCp437(U'\u03BC'), 0xE6);  // mu
  EXPECT_EQ(unicodeToCp437(U'\u2126'), 0xEA);  // ohm
}

// The one decoder: what it takes, and what a reader that gets its input
// in pieces may wait on.
TEST(Utf8, TheOneDecoderAndTheSequencesThatGoOn) {
  struct Case {
    std::string bytes;
    std::size_t length;  // decodeUtf8
    // True if more bytes could still complete the sequence.
    bool cut;            // isCutUtf8
  };
  // E2 82 may yet become the euro sign, so a reader should wait. C0 AF is overlong, ED A0 80 a
  // surrogate and F5 too high: no further byte can mend them.
  const Case cases[] = {
      {"a", 1, false},        {"\xC3\xA9", 2, false},     {"\xC3", 0, true},
      {"\xE2\x82", 0, true},  {"\xE2\x82\xAC", 3, false}, {"\xF0\x9F\x98", 0, true},
      {"\xC0\xAF", 0, false}, {"\xED\xA0\x80", 0, false}, {"\xF5\x80\x80\x80", 0, false},
      {"\xE2\x41", 0, false}, {"\x80", 0, false},         {"", 0, false},
  };
  for (const Case& c : cases) {
    char32_t ch = 0;
    EXPECT_EQ(decodeUtf8(c.bytes, ch), c.length) << c.bytes;
    EXPECT_EQ(isCutUtf8(c.bytes), c.cut) << c.bytes;
  }
  EXPECT_EQ(utf8SequenceLength(0x41), 1u);
  EXPECT_EQ(utf8SequenceLength(0xC1), 0u);
  EXPECT_EQ(utf8SequenceLength(0xF4), 4u);
}

}  // namespace
}  // namespace quarv
