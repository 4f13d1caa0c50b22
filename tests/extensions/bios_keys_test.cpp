/*
 * Checks the way from stuffed bytes to the program's key codes, which has two steps.
 * biosWordsOfStuffing cuts a byte string into 16-bit words, one for each keystroke, and
 * keyOfBiosWord turns a word into a key code. The tests cover both steps together, then the limit
 * of the first and the table of the second.
 */
#include "extensions/bios_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "services/values/keys.h"

namespace quarv {
namespace {

using namespace std::string_literals;

std::vector<int> keysOf(const std::string& bytes) {
  std::vector<int> keys;
  for (auto w : biosWordsOfStuffing(bytes)) keys.push_back(keyOfBiosWord(w));
  return keys;
}

struct StuffCase {
  std::string name;
  std::string bytes;
  std::vector<int> keys;
};

TEST(StuffingWords, GroupsBytesIntoKeystrokes) {
  // A zero byte opens a group of three: zero, high byte, low byte. So 00 4B 00 gives the word
  // 4B00, which is Left. The s suffix keeps the zero bytes, where a plain literal would end at the
  // first one.
  const StuffCase cases[] = {
      {"menu left", "\x00\x4B\x00\x00\x50\x00"s, {key::Left, key::Down}},
      {"menu right", "\x00\x4D\x00\x00\x50\x00"s, {key::Right, key::Down}},
      {"plain characters", "ab", {'a', 'b'}},
      {"control bytes",
       "\r\x1B\b\t\n"s,
       {key::Enter, key::Esc, key::Backspace, key::Tab, key::CtrlEnter}},
      {"group with a character", "\x00\x1C\x0D\x00\x01\x1B"s, {key::Enter, key::Esc}},
      {"incomplete group dropped", "a\x00\x48"s, {'a'}},
      {"lone zero dropped", "a\x00"s, {'a'}},
      {"after incomplete nothing", "\x00\x48"s, {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

TEST(StuffingWords, StoresAtMostFifteenKeystrokes) {
  auto words = biosWordsOfStuffing("ABCDEFGHIJKLMNOPQRST");
  ASSERT_EQ(words.size(), 15u);
  // O is the fifteenth letter: the first fifteen keystrokes stay and the later ones are dropped.
  EXPECT_EQ(words.back(), 'O');
  // Groups count as one keystroke each.
  std::string groups;
  // Twenty groups are 60 bytes, so a limit counted in bytes would give a different size here.
  for (int i = 0; i < 20; ++i) groups += "\x00\x50\x00"s;
  EXPECT_EQ(biosWordsOfStuffing(groups).size(), 15u);
}

TEST(BiosWords, NamedKeys) {
  // The high byte tells apart keys that share a character: 4A2D is the grey minus, 0C2D the plain
  // one. A low byte of E0 counts as no character when the high byte is set, so 48E0 is Up like
  // 4800, while 00E0 is the character E0 itself.
  const std::pair<std::uint16_t, int> cases[] = {
      {0x4B00, key::Left},
      {0x4D00, key::Right},
      {0x4800, key::Up},
      {0x5000, key::Down},
      {0x4700, key::Home},
      {0x4F00, key::End},
      {0x4900, key::PgUp},
      {0x5100, key::PgDn},
      {0x5200, key::Ins},
      {0x5300, key::Del},
      {0x0F00, key::ShiftTab},
      {0x8400, key::CtrlPgUp},
      {0x7600, key::CtrlPgDn},
      {0x3B00, key::F(1)},
      {0x4400, key::F(10)},
      {0x5400, key::ShiftF(1)},
      {0x5E00, key::CtrlF(1)},
      {0x7100, key::AltF(10)},
      {0x48E0, key::Up},
      {0x1C0D, key::Enter},
      {0x1C0A, key::CtrlEnter},
      {0x011B, key::Esc},
      {0x0E08, key::Backspace},
      {0x0E7F, key::CtrlBackspace},
      {0x4A2D, key::GreyMinus},
      {0x0C2D, '-'},
      {0x4E2B, key::GreyPlus},
      {0x1E61, 'a'},
      {0x0003, key::ctrl('c')},
      {0x00E0, 0xE0},
      {0x1E00, 0},  // Alt-A: no code in the program
  };
  for (auto [word, code] : cases) EXPECT_EQ(keyOfBiosWord(word), code) << std::hex << word;
}

}  // namespace
}  // namespace quarv
