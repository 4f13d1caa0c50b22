// The key tables read from real terminfo entries, through the decoder.
#include "services/terminal/terminfo_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "services/values/keys.h"

namespace quarv {
namespace {

// What a terminal sends for one key press, and the key code it has to give.
struct Expect {
  std::string bytes;
  int code;  // 0: dropped
};

// Builds the table for one terminal type and decodes each sequence with it. The check for an empty
// table comes first, so a machine without that terminfo entry fails with the terminal's name and
// not with a row of wrong keys.
void expectTerminal(const std::string& term, std::initializer_list<Expect> cases) {
  KeyTable table = keyTableOfTerminal(term);
  ASSERT_FALSE(table.empty()) << term;
  for (const Expect& e : cases) {
    DecodedKey d = decodeKey(e.bytes, false, table);
    // Dropped or not, the sequence has to be consumed to its last byte. If a dropped one were cut
    // short, its tail would come out as typed characters.
    DecodedKey want = e.code ? DecodedKey{DecodedKey::Key, e.code, e.bytes.size()}
                             : DecodedKey{DecodedKey::Ignored, 0, e.bytes.size()};
    EXPECT_EQ(d, want) << term << ": " << e.bytes.substr(1) << " gave " << d.code;
  }
}

// The number after the semicolon is 1 plus the modifiers: 2 is Shift, 3 Alt, 5 Ctrl. With 4, Shift
// and Alt together, F1 counts as Alt-F1.
TEST(TerminfoKeys, Xterm) {
  expectTerminal("xterm-256color", {
                                       {"\x1bOA", key::Up},
                                       {"\x1bOH", key::Home},
                                       {"\x1b[1;5D", key::CtrlLeft},
                                       {"\x1b[6;5~", key::CtrlPgDn},
                                       {"\x1b[1;2P", key::ShiftF(1)},
                                       {"\x1b[21;5~", key::CtrlF(10)},
                                       {"\x1b[20;3~", key::AltF(9)},
                                       {"\x1b[1;4P", key::AltF(1)},
                                       {"\x1b[23~", 0},  // F11 here, not Shift-F1
                                       {"\x1b[24;2~", 0},
                                       {"\x1bOk", key::GreyPlus},
                                   });
}

// The same bytes ESC [ 23 ~ that are dropped for xterm are Shift-F1 here, which is why the table
// has to belong to the terminal in use. This terminal marks modifiers by the last character: ^ for
// Ctrl, $ for Shift.
TEST(TerminfoKeys, RxvtUnicode) {
  expectTerminal("rxvt-unicode-256color", {
                                              {"\x1b[11~", key::F(1)},
                                              {"\x1b[23~", key::ShiftF(1)},
                                              {"\x1b[34~", key::ShiftF(10)},
                                              {"\x1b[7^", key::CtrlHome},
                                              {"\x1b[8^", key::CtrlEnd},
                                              {"\x1bOd", key::CtrlLeft},
                                              {"\x1bOc", key::CtrlRight},
                                              {"\x1b[a", key::Up},
                                              {"\x1b[23$", 0},
                                          });
}

// F1 to F5 have a second bracket here. By the general rule for such sequences that bracket would
// end them, and the letter would be left over as a typed character.
TEST(TerminfoKeys, LinuxConsole) {
  expectTerminal("linux", {
                              {"\x1b[[A", key::F(1)},
                              {"\x1b[[E", key::F(5)},
                              {"\x1b[25~", key::ShiftF(3)},
                              {"\x1b\t", key::ShiftTab},
                              {"\x1b[1~", key::Home},
                              {"\x1b[4~", key::End},
                          });
}

// Function keys and arrows carry modifiers as in xterm, while Home has the numbered form.
TEST(TerminfoKeys, Tmux) {
  expectTerminal("tmux-256color", {
                                      {"\x1b[1;5P", key::CtrlF(1)},
                                      {"\x1b[1~", key::Home},
                                      {"\x1b[1;5C", key::CtrlRight},
                                  });
}

TEST(TerminfoKeys, EveryCodeIsOneOfOurs) {
  // The codes a table may give: 0 for a sequence to be dropped, the key codes, and the characters
  // from 32 up. A code outside this set would reach the program as a key it does not know.
  std::set<int> valid = {0};
  for (int c = 256; c <= 290; ++c) valid.insert(c);
  for (int c = 577; c <= 602; ++c) valid.insert(c);
  for (int n = 1; n <= 10; ++n)
    for (int c : {key::F(n), key::CtrlF(n), key::AltF(n), key::ShiftF(n)}) valid.insert(c);
  for (int c = 32; c <= 255; ++c) valid.insert(c);
  for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "linux", "screen-256color",
                           "tmux-256color", "vt220", "xterm"}) {
    for (const KeySequence& s : keyTableOfTerminal(term)) {
      EXPECT_TRUE(valid.count(s.code)) << term << " gives " << s.code;
      // A table entry that began with an ordinary character could swallow plain typing.
      EXPECT_EQ(s.bytes[0], '\x1b') << term;
    }
  }
}

// An unknown type is no error: it gives an empty table, and terminalTypeKnown() is there to tell
// the two apart.
TEST(TerminfoKeys, UnknownTerminal) {
  EXPECT_TRUE(keyTableOfTerminal("no-such-terminal-here").empty());
  EXPECT_FALSE(terminalTypeKnown("no-such-terminal-here"));
  EXPECT_TRUE(terminalTypeKnown("xterm-256color"));
}

}  // namespace
}  // namespace quarv
