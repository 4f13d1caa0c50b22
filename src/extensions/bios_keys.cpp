/*
 * Translates PC keystroke words into key codes and splits stuffing strings into such words.
 * keyOfBiosWord cuts a word into scan and character code and hands it to one of two lookups, by
 * scan code or by character. The words biosWordsOfStuffing makes are in the form keyOfBiosWord
 * reads, and no state is kept between calls.
 */
#include "extensions/bios_keys.h"

#include "services/values/keys.h"

namespace quarv {
namespace {

// Keys with character code 0 (or E0h, the grey keys of the enhanced
// keyboard), by scan code.
int extendedKey(int scan) {
  switch (scan) {
    case 0x0F:
      return key::ShiftTab;
    case 0x47:
      return key::Home;
    case 0x48:
      return key::Up;
    case 0x49:
      return key::PgUp;
    case 0x4B:
      return key::Left;
    case 0x4D:
      return key::Right;
    case 0x4F:
      return key::End;
    case 0x50:
      return key::Down;
    case 0x51:
      return key::PgDn;
    case 0x52:
      return key::Ins;
    case 0x53:
      return key::Del;
    case 0x73:
      return key::CtrlLeft;
    case 0x74:
      return key::CtrlRight;
    case 0x75:
      return key::CtrlEnd;
    case 0x76:
      return key::CtrlPgDn;
    case 0x77:
      return key::CtrlHome;
    case 0x84:
      return key::CtrlPgUp;
    default:
      break;
  }
  // Each range is ten consecutive scan codes: 0x3B gives F(1) and 0x44 gives F(10).
  if (scan >= 0x3B && scan <= 0x44) return key::F(scan - 0x3B + 1);
  if (scan >= 0x54 && scan <= 0x5D) return key::ShiftF(scan - 0x54 + 1);
  if (scan >= 0x5E && scan <= 0x67) return key::CtrlF(scan - 0x5E + 1);
  if (scan >= 0x68 && scan <= 0x71) return key::AltF(scan - 0x68 + 1);
  return 0;
}

// Keys with a character code, which alone decides except for the few keys
// that share a character with another key.
int characterKey(int scan, int ch) {
  // Tested first, since the character alone would come back as a plain minus or plus below.
  if (ch == 0x2D && scan == 0x4A) return key::GreyMinus;
  if (ch == 0x2B && scan == 0x4E) return key::GreyPlus;
  if (ch == 0x7F && scan == 0x0E) return key::CtrlBackspace;
  // Apart from 27, these codes lie within 1 to 26 and must be taken before the Ctrl-letter rule: 9
  // would otherwise become key::ctrl('i').
  switch (ch) {
    case 8:
      return key::Backspace;
    case 9:
      return key::Tab;
    case 10:
      return key::CtrlEnter;  // 1C0Ah: the keyboard's Ctrl-Enter
    case 13:
      return key::Enter;
    case 27:
      return key::Esc;
    default:
      break;
  }
  if (ch >= 1 && ch <= 26) return key::ctrl(static_cast<char>('a' + ch - 1));
  if (ch >= 32 && ch <= 255) return ch;
  return 0;
}

}  // namespace

int keyOfBiosWord(std::uint16_t word) {
  int scan = word >> 8, ch = word & 0xFF;
  // 0xE0 with scan code 0 is a real character, as a stuffed byte 0xE0 arrives that way, so it goes
  // to characterKey.
  if (ch == 0 || (ch == 0xE0 && scan != 0)) return extendedKey(scan);
  return characterKey(scan, ch);
}

std::vector<std::uint16_t> biosWordsOfStuffing(std::string_view bytes) {
  std::vector<std::uint16_t> words;
  std::size_t i = 0;
  while (i < bytes.size() && words.size() < kStuffMax) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b != 0) {
      words.push_back(b);
      i += 1;
    } else {
      if (i + 2 >= bytes.size()) break;  // incomplete group: ignored
      auto scan = static_cast<unsigned char>(bytes[i + 1]);
      auto ch = static_cast<unsigned char>(bytes[i + 2]);
      // The group 00 4B 00 becomes 0x4B00.
      words.push_back(static_cast<std::uint16_t>(scan << 8 | ch));
      i += 3;
    }
  }
  return words;
}

}  // namespace quarv
