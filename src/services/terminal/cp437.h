// Code page 437, the character set of the PC text screen, and Unicode.
// Every one of the 256 codes has a glyph, the control codes 1 .. 31 and
// 127 included (the smileys, arrows and the house), so a cell never sends
// a control character to the terminal.
#pragma once

#include <cstdint>
#include <string>

namespace quarv {

// The Unicode character that shows this code. Code 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a Unicode character, or -1 when the code page
// has no such character. A blank gives 32, never 0; a few look-alikes
// (Greek beta, micro sign, ohm sign ...) give the code of their twin.
int unicodeToCp437(char32_t ch);

// A Unicode character appended to a text as UTF-8.
void appendUtf8(std::string& out, char32_t c);

}  // namespace quarv
