// Code page 437, the character set of the PC text screen, and Unicode.
// Every one of the 256 codes has a glyph, the control codes 1 .. 31 and
// 127 included (the smileys, arrows and the house), so a cell never sends
// a control character to the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarv {

// The Unicode character that shows this code. Code 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a Unicode character, or -1 when the code page
// has no such character. A blank gives 32, never 0; a few look-alikes
// (Greek beta, micro sign, ohm sign ...) give the code of their twin.
int unicodeToCp437(char32_t ch);

// A Unicode character appended to a text as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// The UTF-8 sequence at the front of `s`: its length, with its character
// in `c`; 0 when the bytes there are not one well-formed sequence (cut
// short, overlong, a surrogate, past U+10FFFF). The one decoder of the
// tree: what it refuses is refused everywhere.
std::size_t decodeUtf8(std::string_view s, char32_t& c);

// The length of the UTF-8 sequence that this byte begins (1 for ASCII), 0
// when no sequence begins with it: the decoder's own table.
std::size_t utf8SequenceLength(unsigned char lead);

// Whether `s` is the front of one UTF-8 sequence that goes on after it: a
// byte that begins a longer sequence, then only continuation bytes. What
// a reader that gets its input in pieces waits on.
bool isCutUtf8(std::string_view s);

}  // namespace quarv
