// Code page 437, in which the data files hold their texts, and UTF-8, in
// which the tool reads and writes text for the outside world.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/values/cp437.h"

namespace quarv::adm {

// Every byte as its glyph: 0x01 is U+263A, 0x80 U+00C7 and so on; byte 0
// (never stored by the program) becomes a blank. The table is the
// values layer's, the one the program shows the texts with.
std::string toUtf8(std::string_view cp437);

// UTF-8 text in code page 437; nullopt when it is not UTF-8, holds a
// control character (below U+0020, U+007F) or a character the code page
// lacks. `bad` receives the offending character for the message.
std::optional<std::string> toCp437(std::string_view utf8, std::string* bad = nullptr);

// UTF-8 text from another program, as the data files can hold it: every
// character the code page lacks is written in letters it has ("ø" as "o",
// "€" as "EUR", "Ł" as "L"), by the system's Unicode library; one that has
// no such spelling becomes "?". Only malformed UTF-8 and control
// characters are refused (nullopt, `bad` as toCp437 gives it).
struct Transliterated {
  std::string text;      // code page 437
  bool changed = false;  // a character was spelt otherwise than in the input
};
std::optional<Transliterated> toCp437Transliterated(std::string_view utf8,
                                                    std::string* bad = nullptr);

// UTF-8 text of lines, each ended by LF or CR LF, as code page 437 lines
// (a line break is no character of the code page); nullopt and `bad` as
// toCp437 gives them.
std::optional<std::vector<std::string>> toCp437Lines(std::string_view utf8,
                                                     std::string* bad = nullptr);

}  // namespace quarv::adm
