// Code page 437, the character set of every screen cell. Screen texts are
// code page 437 bytes; these functions turn UTF-8 source text (box lines,
// arrows) into them and back, for declarations and for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarv {

// The Unicode character of a code page 437 byte (0 shows as a blank; 1 .. 31
// and 127 are the PC's glyphs, not control characters).
char32_t cp437ToUnicode(std::uint8_t byte);
// The byte of a Unicode character, or 0 when code page 437 has none.
std::uint8_t cp437FromUnicode(char32_t c);

// UTF-8 text as code page 437 bytes; a character that code page 437 lacks,
// or a malformed byte, becomes '?'.
std::string cp437(std::string_view utf8);
// Code page 437 bytes as UTF-8.
std::string utf8(std::string_view cp437Text);

}  // namespace quarv
