#include "services/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/values/keys.h"

namespace quarv {
namespace {

using K = DecodedKey;

// A case holds exactly one complete key: expectKeys wants every byte taken, also where the code is
// 0. A prefix such as a lone ESC does not belong here, since its result depends on the final flag.
struct Case {
  std::string bytes;
  int code;  // 0: ignored
};

// Makes control and non-ASCII bytes visible in failure messages, so that a raw ESC does not act on
// the terminal showing them. The unsigned loop variable keeps bytes from 0x80 up positive.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1b)
      out += "ESC ";
    else if (c < 32 || c >= 127)
      out += "\\x" + std::to_string(c) + " ";
    else
      out += char(c);
  }
  return out;
}

// Complete sequences decode the same whether or not more bytes may come.
void expectKeys(const std::vector<Case>& cases, const KeyTable& table = {}) {
  for (const Case& c : cases) {
    for (bool final : {false, true}) {
      DecodedKey d = decodeKey(c.bytes, final, table);
      // The length counts as much as the code: a decoder that took only part of a dropped sequence
      // would leave its tail to be read as typed characters.
      DecodedKey want =
          c.code ? K{K::Key, c.code, c.bytes.size()} : K{K::Ignored, 0, c.bytes.size()};
      EXPECT_EQ(d, want) << printable(c.bytes) << (final ? " (final)" : "") << " gave kind "
                         << d.kind << " code " << d.code << " length " << d.length;
    }
  }
}

// Carriage return is Enter, but line feed is Ctrl-J. The NUL needs the counted string constructor,
// as a plain literal would end at it and give an empty string.
TEST(KeyDecoder, SingleBytes) {
  expectKeys({
      {"\r", key::Enter},
      {"\x7f", key::Backspace},
      {"\b", key::Backspace},
      {"\t", key::Tab},
      {std::string(1, '\0'), key::CtrlSpace},
      {"\x01", key::ctrl('a')},
      {"\x03", key::CtrlC},
      {"\x11", key::ctrl('q')},
      {"\x13", key::ctrl('s')},
      {"\x1a", key::ctrl('z')},
      {"\n", key::ctrl('j')},
      {"a", 'a'},
      {"Z", 'Z'},
      {" ", ' '},
      {"~", '~'},
      {"\x1c", 0},
      {"\x1f", 0},
  });
}

// The length is in UTF-8 bytes, the code in code page 437: C3 A9 is U+00E9, which gives one key
// with code 130 and length 2.
TEST(KeyDecoder, Utf8MapsToCodePage437) {
  expectKeys({
      {"\xc3\xa9", 130},      // é
      {"\xc3\x9f", 225},      // ß
      {"\xce\xb2", 225},      // Greek beta, typed for ß
      {"\xe2\x96\x91", 176},  // light shade
      {"\xe2\x95\x94", 201},  // double top-left corner
      {"\xc2\xa0", 255},      // no-break space
      {"\xe2\x8c\x82", 127},  // the house
  });
}

// Terminals differ in ESC [ or ESC O and in letter or number forms, and all must meet in one code.
// A number after the semicolon is 1 plus the modifier bits, Shift 1, Alt 2 and Ctrl 4, so 2 means
// Shift. A final $ or a lower-case letter after ESC [ also means Shift.
TEST(KeyDecoder, CursorAndEditingKeys) {
  expectKeys({
      {"\x1b[A", key::Up},
      {"\x1bOA", key::Up},
      {"\x1b[B", key::Down},
      {"\x1bOB", key::Down},
      {"\x1b[C", key::Right},
      {"\x1b[D", key::Left},
      {"\x1b[H", key::Home},
      {"\x1bOH", key::Home},
      {"\x1b[1~", key::Home},
      {"\x1b[7~", key::Home},
      {"\x1b[F", key::End},
      {"\x1bOF", key::End},
      {"\x1b[4~", key::End},
      {"\x1b[8~", key::End},
      {"\x1b[5~", key::PgUp},
      {"\x1b[6~", key::PgDn},
      {"\x1b[2~", key::Ins},
      {"\x1b[3~", key::Del},
      {"\x1b[Z", key::ShiftTab},
      // Shift on keys without a Shift code: the key itself
      {"\x1b[1;2A", key::Up},
      {"\x1b[2;2~", key::Ins},
      {"\x1b[2$", key::Ins},
      {"\x1b[a", key::Up},
      {"\x1b[3;2~", key::Del},
  });
}

// Here 5 is 1 + 4, Ctrl, and 6 is 1 + 1 + 4, Ctrl-Shift, where Shift is dropped. A final ^ means
// Ctrl too. Unlike Shift, a Ctrl or Alt that makes no known code drops the key, so Ctrl-Up does
// not turn into Up.
TEST(KeyDecoder, CtrlWithCursorKeys) {
  expectKeys({
      {"\x1b[1;5D", key::CtrlLeft},
      {"\x1b[1;5C", key::CtrlRight},
      {"\x1b[1;5H", key::CtrlHome},
      {"\x1b[1;5F", key::CtrlEnd},
      {"\x1b[5;5~", key::CtrlPgUp},
      {"\x1b[6;5~", key::CtrlPgDn},
      {"\x1b[1;6D", key::CtrlLeft},  // Ctrl-Shift
      {"\x1b[7^", key::CtrlHome},
      {"\x1b[8^", key::CtrlEnd},
      {"\x1b[5^", key::CtrlPgUp},
      {"\x1b[6^", key::CtrlPgDn},
      {"\x1bOd", key::CtrlLeft},
      {"\x1bOc", key::CtrlRight},
      {"\x1b[1;5A", 0},
      {"\x1b[1;5B", 0},
      {"\x1b[2;5~", 0},
      {"\x1b[1;3D", 0},
      {"\x1bOa", 0},
  });
}

// The numbered form has a gap: 15 is F5 but 17 is F6. ESC [ R is F3 only because it has no
// numbers; with a row and column it is a cursor report.
TEST(KeyDecoder, FunctionKeysInEveryForm) {
  expectKeys({
      {"\x1bOP", key::F(1)},   {"\x1bOQ", key::F(2)},    {"\x1bOR", key::F(3)},
      {"\x1bOS", key::F(4)},   {"\x1b[11~", key::F(1)},  {"\x1b[12~", key::F(2)},
      {"\x1b[13~", key::F(3)}, {"\x1b[14~", key::F(4)},  {"\x1b[15~", key::F(5)},
      {"\x1b[17~", key::F(6)}, {"\x1b[18~", key::F(7)},  {"\x1b[19~", key::F(8)},
      {"\x1b[20~", key::F(9)}, {"\x1b[21~", key::F(10)}, {"\x1b[[A", key::F(1)},
      {"\x1b[[B", key::F(2)},  {"\x1b[[E", key::F(5)},   {"\x1b[P", key::F(1)},
      {"\x1b[Q", key::F(2)},   {"\x1b[S", key::F(4)},    {"\x1b[R", key::F(3)},
  });
}

// Alt beats Ctrl and Ctrl beats Shift: 7 is 1 + 2 + 4, Alt-Ctrl, and gives the Alt code. An extra
// ESC in front also means Alt. Number 23 is Shift-F1 only without a modifier or with ^ read as
// Ctrl in the same block; 23;2 is a real F11 and is dropped.
TEST(KeyDecoder, ModifiedFunctionKeys) {
  expectKeys({
      {"\x1b[1;2P", key::ShiftF(1)},
      {"\x1b[1;5Q", key::CtrlF(2)},
      {"\x1b[1;3R", key::AltF(3)},
      {"\x1b[1;2S", key::ShiftF(4)},
      {"\x1b[15;2~", key::ShiftF(5)},
      {"\x1b[20;2~", key::ShiftF(9)},
      {"\x1b[21;5~", key::CtrlF(10)},
      {"\x1b[21;3~", key::AltF(10)},
      {"\x1b[21;6~", key::CtrlF(10)},
      {"\x1b[21;7~", key::AltF(10)},
      {"\x1b[21;9~", key::AltF(10)},  // Meta acts as Alt
      {"\x1bO2P", key::ShiftF(1)},
      {"\x1bO5S", key::CtrlF(4)},
      // rxvt and the Linux console: F11 .. F20 are Shift-F1 .. Shift-F10
      {"\x1b[23~", key::ShiftF(1)},
      {"\x1b[26~", key::ShiftF(4)},
      {"\x1b[28~", key::ShiftF(5)},
      {"\x1b[34~", key::ShiftF(10)},
      {"\x1b[21^", key::CtrlF(10)},
      {"\x1b[11^", key::CtrlF(1)},
      {"\x1b[34^", key::CtrlF(10)},
      {"\x1b[15$", key::ShiftF(5)},
      {"\x1b\x1b[21~", key::AltF(10)},
      {"\x1b\x1bOP", key::AltF(1)},
      // F11 and F12 themselves have no code
      {"\x1b[23;2~", 0},
      {"\x1b[24;5~", 0},
      {"\x1b[23$", 0},
  });
}

// The form is 27;modifier;character, so 27;6;65 is Ctrl-Shift with A and gives Ctrl-A. The first
// 27 is fixed and is not the Esc key, which comes as the third number.
TEST(KeyDecoder, ModifyOtherKeysForm) {
  expectKeys({
      {"\x1b[27;5;13~", key::CtrlEnter},
      {"\x1b[27;2;13~", key::ShiftEnter},
      {"\x1b[27;5;109~", key::CtrlM},
      {"\x1b[27;5;27~", key::CtrlEsc},
      {"\x1b[27;2;27~", key::ShiftEsc},
      {"\x1b[27;5;127~", key::CtrlBackspace},
      {"\x1b[27;2;127~", key::ShiftBackspace},
      {"\x1b[27;5;8~", key::CtrlBackspace},
      {"\x1b[27;5;32~", key::CtrlSpace},
      {"\x1b[27;2;32~", key::ShiftSpace},
      {"\x1b[27;5;99~", key::CtrlC},
      {"\x1b[27;6;65~", key::ctrl('a')},
      {"\x1b[27;2;9~", key::ShiftTab},
      {"\x1b[27;5;9~", 0},
      {"\x1b[27;3;97~", 0},
      {"\x1b[27;5;49~", 0},
  });
}

// Here the character comes first and the modifier second. Lock keys add bits that must be ignored:
// 69 is 1 + 4 + 64 and 133 is 1 + 4 + 128, both plain Ctrl. What follows a colon is extra detail.
// Numbers such as 57413 stand for keypad keys, not characters.
TEST(KeyDecoder, CsiUProtocol) {
  expectKeys({
      {"\x1b[13;5u", key::CtrlEnter},
      {"\x1b[13;2u", key::ShiftEnter},
      {"\x1b[13;6u", key::CtrlEnter},
      {"\x1b[109;5u", key::CtrlM},
      {"\x1b[27u", key::Esc},
      {"\x1b[27;5u", key::CtrlEsc},
      {"\x1b[27;2u", key::ShiftEsc},
      {"\x1b[127;5u", key::CtrlBackspace},
      {"\x1b[127;2u", key::ShiftBackspace},
      {"\x1b[32;2u", key::ShiftSpace},
      {"\x1b[32;5u", key::CtrlSpace},
      {"\x1b[97;5u", key::ctrl('a')},
      {"\x1b[122;5u", key::ctrl('z')},
      {"\x1b[105;5u", key::ctrl('i')},
      {"\x1b[104;5u", key::ctrl('h')},
      {"\x1b[106;5u", key::ctrl('j')},
      {"\x1b[99;69u", key::CtrlC},       // with Caps Lock
      {"\x1b[99;133u", key::CtrlC},      // with Num Lock
      {"\x1b[13;5:1u", key::CtrlEnter},  // with an event type
      {"\x1b[97:65;2u", 'A'},            // with the shifted key
      {"\x1b[233u", 130},                // é
      {"\x1b[57413u", key::GreyPlus},
      {"\x1b[57412;2u", key::ShiftGreyMinus},
      {"\x1b[57414u", key::Enter},
      {"\x1b[57399u", '0'},
      {"\x1b[97;3u", 0},
      {"\x1b[57441;2u", 0},  // Alt-a; a lone Shift key
  });
}

// Letters p to y stand for the digits 0 to 9 in order. A digit between O and the letter is the
// modifier, as in O2k for Shift.
TEST(KeyDecoder, KeypadInApplicationMode) {
  expectKeys({
      {"\x1bOk", key::GreyPlus},
      {"\x1bOm", key::GreyMinus},
      {"\x1bOM", key::Enter},
      {"\x1bOp", '0'},
      {"\x1bOy", '9'},
      {"\x1bOj", '*'},
      {"\x1bOo", '/'},
      {"\x1bOn", '.'},
      {"\x1bO2k", key::ShiftGreyPlus},
      {"\x1bO2m", key::ShiftGreyMinus},
  });
}

// Each is taken whole, so no part of a cursor report like 12;40R shows up as typed text. ESC with
// a character is Alt and that key, not Esc and then the key. The literal before "a" is split
// because \x1ba would be read as one longer hex escape.
TEST(KeyDecoder, ReportsAndUnusedKeysAreDropped) {
  expectKeys({
      {"\x1b[?1;2c", 0},
      {"\x1b[I", 0},
      {"\x1b[O", 0},
      {"\x1b[12;40R", 0},
      {"\x1b[1;1R", 0},
      {"\x1b[200~", 0},
      {"\x1b[E", 0},
      {"\x1bOE", 0},
      {"\x1b[?1u", 0},
      {"\x1b"
       "a",
       0},
      {"\x1b\r", 0},
      {"\x1b\x7f", 0},
      {"\x1b[99~", 0},
      {"\x1b[1 q", 0},
  });
}

// Refused marks a character that has no usable code, where Ignored marks a key or report without
// one. The length shows where decoding goes on: C3 followed by ( takes one byte, so the ( is still
// read as a key.
TEST(KeyDecoder, RefusedCharacters) {
  struct Bad {
    std::string bytes;
    std::size_t length;
  };
  for (const Bad& b : std::vector<Bad>{
           {"\xe2\x82\xac", 3},      // the euro sign is not in code page 437
           {"\xe2\x98\xba", 3},      // the smiley is code 1: not a typed character
           {"\xf0\x9f\x98\x80", 4},  // an emoji
           {"\x80", 1},              // a stray continuation byte
           {"\xc0\xaf", 1},          // never a lead byte
           {"\xc3(", 1},             // lead byte without its continuation
           {"\xe0\x80\xaf", 3},      // overlong
           {"\xed\xa0\x80", 3},      // surrogate
           {"\x1b[8364u", 7},        // the euro sign by the CSI u protocol
       }) {
    EXPECT_EQ(decodeKey(b.bytes, false), (K{K::Refused, 0, b.length})) << printable(b.bytes);
  }
}

// Each entry could still grow into something longer. Once final is set, a lone ESC becomes the Esc
// key, a broken escape sequence is dropped whole and a broken UTF-8 character is refused. Two ESCs
// give one Esc of length 1, which leaves the second for the next call.
TEST(KeyDecoder, PrefixesWaitUnlessFinal) {
  struct Prefix {
    std::string bytes;
    DecodedKey final;
  };
  for (const Prefix& p : std::vector<Prefix>{
           {"\x1b", {K::Key, key::Esc, 1}},
           {"\x1b\x1b", {K::Key, key::Esc, 1}},
           {"\x1b[", {K::Ignored, 0, 2}},
           {"\x1b[1;5", {K::Ignored, 0, 5}},
           {"\x1b[27;5;1", {K::Ignored, 0, 8}},
           {"\x1bO", {K::Ignored, 0, 2}},
           {"\x1bO5", {K::Ignored, 0, 3}},
           {"\x1b[[", {K::Ignored, 0, 3}},
           {"\x1b\x1b[2", {K::Ignored, 0, 4}},
           {"\xc3", {K::Refused, 0, 1}},
           {"\xe2\x95", {K::Refused, 0, 2}},
           {"\x1b\xc3", {K::Ignored, 0, 2}},
       }) {
    EXPECT_EQ(decodeKey(p.bytes, false).kind, K::Incomplete) << printable(p.bytes);
    EXPECT_EQ(decodeKey(p.bytes, true), p.final) << printable(p.bytes);
  }
}

constexpr int kRefused = -1, kMouse = -2, kWaits = -3;

// What the backend does: take keys off the front until the bytes run out
// or the rest waits for more.
std::vector<int> decodeAll(std::string bytes, const KeyTable& table = {}) {
  std::vector<int> keys;
  while (!bytes.empty()) {
    DecodedKey d = decodeKey(bytes, true, table);
    if (d.kind == K::Key) keys.push_back(d.code);
    if (d.kind == K::Refused) keys.push_back(kRefused);
    if (d.kind == K::Mouse) keys.push_back(kMouse);
    if (d.kind == K::Incomplete) {
      keys.push_back(kWaits);
      break;
    }
    bytes.erase(0, d.length);
  }
  return keys;
}

TEST(KeyDecoder, StreamsOfKeys) {
  EXPECT_EQ(decodeAll("ab\x1b[Ac\r"), (std::vector<int>{'a', 'b', key::Up, 'c', key::Enter}));
  EXPECT_EQ(decodeAll("\x1b[1;5D\x1b[C\x1bOQ"),
            (std::vector<int>{key::CtrlLeft, key::Right, key::F(2)}));
  EXPECT_EQ(decodeAll("\x1b\x1b"), (std::vector<int>{key::Esc, key::Esc}));
  // A sequence broken off by another: the broken one is dropped whole.
  EXPECT_EQ(decodeAll("\x1b[1;\x1b[B"), (std::vector<int>{key::Down}));
  EXPECT_EQ(decodeAll("x\xe2\x82\xacy"), (std::vector<int>{'x', kRefused, 'y'}));
  // A paste of text with line ends.
  EXPECT_EQ(decodeAll("Hi\r\n"), (std::vector<int>{'H', 'i', key::Enter, key::ctrl('j')}));
}

// Esc pressed just before a click: the report has modifier bits of its
// own, so the ESC before it is Esc, not an Alt prefix that swallows it.
TEST(KeyDecoder, EscBeforeAMouseReport) {
  struct Stream {
    std::string bytes;
    std::vector<int> keys;
  };
  for (const Stream& s : std::vector<Stream>{
           {"\x1b\x1b[<0;10;5M", {key::Esc, kMouse}},
           {"\x1b\x1b[M\x20\x2a\x25", {key::Esc, kMouse}},
           {"\x1b\x1b[<", {key::Esc, kWaits}},  // the rest of the report is on the way
           {"\x1b\x1b[M", {key::Esc, kWaits}},
           {"\x1b\x1b[A", {}},  // Alt-Up: still one key without a code
       }) {
    EXPECT_EQ(decodeAll(s.bytes), s.keys) << printable(s.bytes);
  }
}

// A table entry wins over the built-in meaning, and code 0 in it silences a sequence: ESC [23~
// would otherwise be Shift-F1. Sequences the table lacks keep their meaning, so ESC [24~ is still
// Shift-F2.
TEST(KeyDecoder, TableComesFirst) {
  KeyTable table = {{"\x1b[23~", 0}, {"\x1b[Z", key::F(7)}, {"\x1b[[Q", key::F(9)}};
  EXPECT_EQ(decodeKey("\x1b[23~", false, table), (K{K::Ignored, 0, 5}));
  EXPECT_EQ(decodeKey("\x1b[Z", false, table), (K{K::Key, key::F(7), 3}));
  EXPECT_EQ(decodeKey("\x1b[[Q", false, table), (K{K::Key, key::F(9), 4}));
  EXPECT_EQ(decodeKey("\x1b[[", false, table).kind, K::Incomplete);
  EXPECT_EQ(decodeKey("\x1b[24~", false, table), (K{K::Key, key::ShiftF(2), 5}));
}

// Tries the modifier rules without any byte sequence. A Shift that makes no code of its own leaves
// the key as it is, as with Up and 1, while a Ctrl or Alt without a code gives 0.
TEST(KeyDecoder, ModifierRules) {
  struct Mod {
    int plain;
    unsigned mods;
    int code;
  };
  for (const Mod& m : std::vector<Mod>{
           {key::F(5), kModShift, key::ShiftF(5)},
           {key::F(5), kModCtrl | kModShift, key::CtrlF(5)},
           {key::F(5), kModAlt | kModCtrl, key::AltF(5)},
           {key::Enter, kModCtrl, key::CtrlEnter},
           {key::Enter, kModAlt, 0},
           {key::Tab, kModCtrl, 0},
           {key::Up, kModShift, key::Up},
           {key::Up, kModCtrl, 0},
           {key::Home, kModCtrl | kModShift, key::CtrlHome},
           {'a', kModCtrl, key::ctrl('a')},
           {'A', kModCtrl, key::ctrl('a')},
           {'a', kModShift, 'A'},
           {'1', kModCtrl, 0},
           {'1', kModShift, '1'},
           {' ', kModShift, key::ShiftSpace},
           {130, 0, 130},
       }) {
    EXPECT_EQ(keyWithModifiers(m.plain, m.mods), m.code) << m.plain << " with " << m.mods;
  }
}

}  // namespace
}  // namespace quarv

namespace quarv {
namespace {

// Noise from the line: the decoder always makes progress, never reads past
// the input and never makes up a code outside the key table. Only the
// start of a mouse report waits when no more bytes are coming.
TEST(KeyDecoder, ArbitraryBytes) {
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const std::string alphabet = "\x1b[O;0123456789~^$@uABCDHFPQRSZmk\xc3\xa9\xe2\x82\xac\x7f\r\t";
  // Openings that noise alone would seldom make: sequences and the starts
  // of mouse reports in both forms.
  const char* const openings[] = {"", "", "", "\x1b[", "\x1bO", "\x1b[M", "\x1b[<"};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = openings[next() % std::size(openings)];
    int n = 1 + int(next() % 12);
    for (int i = 0; i < n; ++i)
      bytes += next() % 4 ? alphabet[next() % alphabet.size()] : char(next() & 0xFF);
    for (bool final : {false, true}) {
      DecodedKey d = decodeKey(bytes, final);
      if (d.kind == DecodedKey::Incomplete) {
        const bool mouseReport = bytes.starts_with("\x1b[M") || bytes.starts_with("\x1b[<");
        EXPECT_TRUE(!final || mouseReport) << printable(bytes);
        continue;
      }
      EXPECT_GE(d.length, 1u) << printable(bytes);
      EXPECT_LE(d.length, bytes.size()) << printable(bytes);
      if (d.kind == DecodedKey::Key) {
        bool named = (d.code >= 256 && d.code <= 290) || (d.code >= 577 && d.code <= 602) ||
                     (d.code > 2048 && d.code <= 2058) || (d.code > 2560 && d.code <= 2570) ||
                     (d.code > 3072 && d.code <= 3082) || (d.code > 3584 && d.code <= 3594);
        EXPECT_TRUE(named || key::isCharacter(d.code)) << printable(bytes) << " gave " << d.code;
      }
    }
  }
}

}  // namespace
}  // namespace quarv
