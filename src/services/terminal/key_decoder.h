// Turning what a terminal sends into key codes. Pure functions of the
// bytes: no terminal, no clock. The backend collects bytes, asks for the
// first key in them, and after the escape delay tells the decoder that no
// more bytes are coming, so that a lone ESC is the Esc key.
//
// Known forms: plain bytes and UTF-8; CSI and SS3 sequences with xterm's
// modifier parameter (CSI 1;5D); rxvt's ~ ^ $ @ endings; the Linux
// console's CSI [ A .. E; xterm's modifyOtherKeys (CSI 27;mod;code ~) and
// the CSI u keyboard protocol (CSI code;mod u); ESC as an Alt prefix;
// mouse reports (services/terminal/mouse_report.h), which are never taken
// for typed characters, even when they arrive in pieces. A table of
// sequences read from the terminal's terminfo entry comes first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "services/terminal/mouse_report.h"

namespace quarv {

// Milliseconds without a further byte after which ESC is the Esc key
// rather than the start of a sequence.
inline constexpr int kEscapeDelayMs = 25;

// One sequence that a terminal sends for a key. Code 0 marks a key that
// has no code of ours (F11, Alt-Up): it is taken and dropped.
struct KeySequence {
  std::string bytes;
  int code = 0;
};
using KeyTable = std::vector<KeySequence>;

struct DecodedKey {
  enum Kind {
    Key,         // code is the key; length bytes were taken
    Incomplete,  // the start of a sequence: wait for more bytes
    Ignored,     // a key or report without a code of ours: drop length bytes
    Refused,     // a character that code page 437 lacks, or bad UTF-8: beep
    Mouse,       // a mouse report, in mouse; length bytes were taken
  };
  Kind kind = Incomplete;
  int code = 0;
  std::size_t length = 0;
  MouseReport mouse{};
  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// The first key in input (which must not be empty). With final set, no
// more bytes will follow soon: a prefix is taken for what it is (a lone
// ESC is Esc) instead of answering Incomplete. The start of a mouse
// report stays Incomplete even then: its end is still on the way.
DecodedKey decodeKey(std::string_view input, bool final, const KeyTable& table = {});

// Modifier bits as terminals number them in their modifier parameter
// (the parameter is 1 + these bits).
inline constexpr unsigned kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

// The code of a plain key (a key code, or a character 32 .. 255) pressed
// with these modifiers; 0 when the combination has no code (Ctrl-Up,
// Alt-A). Alt wins over Ctrl and Ctrl over Shift, as on the PC keyboard;
// Shift leaves keys without a Shift code as they are.
int keyWithModifiers(int plain, unsigned modifiers);

}  // namespace quarv
