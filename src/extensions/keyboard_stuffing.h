// PUTKBD and CLRKCD: the keys a procedure makes arrive as if typed, and the
// last key forgotten. Both work on the keyboard queue of the screen layer
// (services/screen/keyboard.h), which holds 15 waiting keys as the PC's
// keyboard buffer did.
#pragma once

#include <string_view>

namespace quarv {

// Replaces the waiting keys with the keystrokes of a byte string: a byte
// other than 0 is that character, a byte 0 begins a group of three whose
// next two bytes are a scan code and a character code (bios_keys.h).
//   PUTKBD("\x00\x4B\x00\x00\x50\x00"s)   Left, then Down
// At most 15 keystrokes are kept; an incomplete group ends the string.
void PUTKBD(std::string_view keys);

// The last key becomes 0 until the next key is read.
void CLRKCD();

}  // namespace quarv
