// PC keyboard words and the program's key codes. A keystroke word of the
// PC keyboard holds the scan code in its high byte and the character code
// in its low byte (0x1C0D Enter, 0x1C0A Ctrl-Enter, 0x011B Esc, 0x4B00
// Left). Keyboard stuffing and the mouse's button keystrokes are given as
// such words; the screen layer works with key codes (services/values/keys.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarv {

// The key code of a keystroke word; 0 for a word that has no key code in
// the program (Alt-letters, Ctrl-digits and the like).
int keyOfBiosWord(std::uint16_t word);

// The keystroke words of a stuffing string: a byte other than 0 is a
// character with scan code 0; a byte 0 begins a group of three whose next
// two bytes are the scan code and the character code. Stops at the end,
// at an incomplete group (which is ignored), or after 15 keystrokes, as
// the PC's 16-slot keyboard buffer held no more.
inline constexpr std::size_t kStuffMax = 15;
std::vector<std::uint16_t> biosWordsOfStuffing(std::string_view bytes);

}  // namespace quarv
