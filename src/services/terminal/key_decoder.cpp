#include "services/terminal/key_decoder.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "services/values/cp437.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kLongestSequence = 64;  // longer: noise, not a key

DecodedKey keyOf(int code, std::size_t length) {
  if (code == 0) return {DecodedKey::Ignored, 0, length};
  return {DecodedKey::Key, code, length};
}
DecodedKey ignored(std::size_t length) { return {DecodedKey::Ignored, 0, length}; }
DecodedKey refused(std::size_t length) { return {DecodedKey::Refused, 0, length}; }
constexpr DecodedKey kIncomplete{DecodedKey::Incomplete, 0, 0};

// A report from its button byte (see mouse_report.h); a release in the
// SGR form says so by its final byte, in the X10 form by button 3.
DecodedKey mouseOf(long b, long col, long row, bool release, std::size_t length) {
  MouseReport m;
  m.col = int(col);
  m.row = int(row);
  m.button = int(b & 3);
  if (b & 64) {
    m.action = MouseReport::Wheel;
  } else if (release) {
    m.action = MouseReport::Release;
  } else if (b & 32) {
    m.action = MouseReport::Motion;
  } else if (m.button == 3) {
    m.action = MouseReport::Release;
  } else {
    m.action = MouseReport::Press;
  }
  if (m.button == 3) m.button = -1;
  DecodedKey d{DecodedKey::Mouse, 0, length};
  d.mouse = m;
  return d;
}

// ESC [ M and three bytes: the button and the position, each + 32.
DecodedKey decodeX10Mouse(std::string_view in) {
  if (in.size() < 6) return kIncomplete;
  auto byte = [&](std::size_t i) { return long(static_cast<unsigned char>(in[i])) - 32; };
  return mouseOf(byte(3), byte(4), byte(5), false, 6);
}

// The modifier bits of a modifier parameter; Caps Lock and Num Lock (64,
// 128 in the CSI u protocol) change nothing here.
unsigned modifiersOf(long parameter) {
  if (parameter < 2) return 0;
  return unsigned(parameter - 1) & 0x3F;
}

bool isFunctionKey(int code) { return code >= key::F(1) && code <= key::F(10); }

struct Numbered {
  long number;
  int key;
};

int lookUp(const Numbered* first, const Numbered* last, long number) {
  for (; first != last; ++first)
    if (first->number == number) return first->key;
  return 0;
}

// Keys numbered by the CSI n ~ form (VT220, xterm, rxvt, the Linux
// console).
constexpr Numbered kTildeKeys[] = {
    {1, key::Home},  {2, key::Ins},   {3, key::Del},    {4, key::End},   {5, key::PgUp},
    {6, key::PgDn},  {7, key::Home},  {8, key::End},    {11, key::F(1)}, {12, key::F(2)},
    {13, key::F(3)}, {14, key::F(4)}, {15, key::F(5)},  {17, key::F(6)}, {18, key::F(7)},
    {19, key::F(8)}, {20, key::F(9)}, {21, key::F(10)},
};
int tildeKey(long n) { return lookUp(std::begin(kTildeKeys), std::end(kTildeKeys), n); }

// 23 .. 34 are F11 .. F20, which rxvt and the Linux console send for
// Shift-F1 .. Shift-F10; they are taken as those only without a modifier.
constexpr Numbered kShiftedFunctionKeys[] = {
    {23, 1}, {24, 2}, {25, 3}, {26, 4}, {28, 5}, {29, 6}, {31, 7}, {32, 8}, {33, 9}, {34, 10},
};
int shiftedFunctionKey(long n) {
  return lookUp(std::begin(kShiftedFunctionKeys), std::end(kShiftedFunctionKeys), n);
}

// CSI u codes of the keypad, sent when a terminal reports every key.
constexpr Numbered kKeypadKeys[] = {
    {57409, '.'},           {57410, '/'},        {57411, '*'},       {57412, key::GreyMinus},
    {57413, key::GreyPlus}, {57414, key::Enter}, {57415, '='},       {57417, key::Left},
    {57418, key::Right},    {57419, key::Up},    {57420, key::Down}, {57421, key::PgUp},
    {57422, key::PgDn},     {57423, key::Home},  {57424, key::End},  {57425, key::Ins},
    {57426, key::Del},
};
int keypadKey(long code) {
  if (code >= 57399 && code <= 57408) return int('0' + code - 57399);
  return lookUp(std::begin(kKeypadKeys), std::end(kKeypadKeys), code);
}

// A key given by its Unicode code point (CSI u, modifyOtherKeys).
DecodedKey codePointKey(long cp, unsigned mods, std::size_t length) {
  int plain = 0;
  switch (cp) {
    case 13:
      plain = key::Enter;
      break;
    case 27:
      plain = key::Esc;
      break;
    case 9:
      plain = key::Tab;
      break;
    case 8:
    case 127:
      plain = key::Backspace;
      break;
    default:
      if (cp >= 57344 && cp <= 63743) return keyOf(keyWithModifiers(keypadKey(cp), mods), length);
      if (cp < 32 || cp > 0x10FFFF) return ignored(length);
      if (mods & (kModCtrl | kModAlt | kModMeta | 16 | 32)) {
        // Only ASCII matters with Ctrl or Alt; no key needs a glyph there.
        if (cp > 126) return ignored(length);
        plain = int(cp);
      } else {
        int code = unicodeToCp437(char32_t(cp));
        if (code < 32) return refused(length);
        plain = code;
      }
  }
  return keyOf(keyWithModifiers(plain, mods), length);
}

// Parameters of a control sequence: numbers separated by ';', each with
// ':' sub-parameters of which the first counts.
struct Params {
  long value[8] = {};
  bool given[8] = {};
  int count = 0;
  long get(int i, long fallback) const { return i < count && given[i] ? value[i] : fallback; }
};

Params parseParams(std::string_view text) {
  Params p;
  int i = 0;
  bool sub = false;
  for (char c : text) {
    if (c == ';') {
      if (++i >= 8) break;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      p.value[i] = std::min(p.value[i] * 10 + (c - '0'), 1L << 24);
      p.given[i] = true;
    }
  }
  p.count = text.empty() ? 0 : std::min(i + 1, 8);
  return p;
}

DecodedKey decodeCsi(std::string_view in, bool final) {
  // in starts with ESC [
  const std::size_t n = in.size();
  if (n == 2) return final ? ignored(2) : kIncomplete;  // Alt-[
  if (in[2] == '[') {                                   // Linux console F1 .. F5: ESC [ [ A .. E
    if (n == 3) return final ? ignored(3) : kIncomplete;
    char c = in[3];
    return c >= 'A' && c <= 'E' ? keyOf(key::F(c - 'A' + 1), 4) : ignored(4);
  }
  if (in[2] == 'M') return decodeX10Mouse(in);
  std::size_t i = 2;
  char leader = 0;
  if (in[i] >= '<' && in[i] <= '?') leader = in[i++];
  std::size_t paramStart = i;
  while (i < n && in[i] >= '0' && in[i] <= '?') ++i;
  std::size_t paramEnd = i;
  // rxvt ends shifted keys with '$'; elsewhere it would be an intermediate.
  bool rxvtShift = !leader && i < n && in[i] == '$';
  if (!rxvtShift)
    while (i < n && in[i] >= ' ' && in[i] <= '/') ++i;
  const bool sgrMouse = leader == '<' && paramEnd == i;
  if (i >= n) {
    if (n > kLongestSequence) return ignored(n);
    return final && !sgrMouse ? ignored(n) : kIncomplete;
  }
  char fin = in[i];
  std::size_t length = i + 1;
  if (!rxvtShift && (fin < '@' || fin > '~')) return ignored(i);  // broken off by another byte
  if (sgrMouse && (fin == 'M' || fin == 'm')) {
    Params p = parseParams(in.substr(paramStart, paramEnd - paramStart));
    if (p.count != 3) return ignored(length);
    return mouseOf(p.get(0, 0), p.get(1, 0), p.get(2, 0), fin == 'm', length);
  }
  if (leader || paramEnd != i) return ignored(length);  // reports, odd intermediates

  Params p = parseParams(in.substr(paramStart, paramEnd - paramStart));
  unsigned mods = modifiersOf(p.get(1, 1));
  switch (fin) {
    case 'A':
      return keyOf(keyWithModifiers(key::Up, mods), length);
    case 'B':
      return keyOf(keyWithModifiers(key::Down, mods), length);
    case 'C':
      return keyOf(keyWithModifiers(key::Right, mods), length);
    case 'D':
      return keyOf(keyWithModifiers(key::Left, mods), length);
    case 'H':
      return keyOf(keyWithModifiers(key::Home, mods), length);
    case 'F':
      return keyOf(keyWithModifiers(key::End, mods), length);
    case 'P':
      return keyOf(keyWithModifiers(key::F(1), mods), length);
    case 'Q':
      return keyOf(keyWithModifiers(key::F(2), mods), length);
    case 'S':
      return keyOf(keyWithModifiers(key::F(4), mods), length);
    case 'R':
      // CSI row;col R is a cursor position report; F3 only as CSI R or
      // CSI 1;mod R with a real modifier.
      if (p.count == 0) return keyOf(key::F(3), length);
      if (p.get(0, 1) == 1 && mods != 0) return keyOf(keyWithModifiers(key::F(3), mods), length);
      return ignored(length);
    case 'Z':
      return keyOf(keyWithModifiers(key::ShiftTab, mods), length);
    case 'a':
      return keyOf(key::Up, length);  // rxvt Shift-arrows
    case 'b':
      return keyOf(key::Down, length);
    case 'c':
      return keyOf(key::Right, length);
    case 'd':
      return keyOf(key::Left, length);
    case 'u':
      return codePointKey(p.get(0, 0), mods, length);
    case '~':
    case '^':
    case '$':
    case '@': {
      long number = p.get(0, 0);
      if (fin == '~' && number == 27 && p.count >= 3)  // modifyOtherKeys
        return codePointKey(p.get(2, 0), mods, length);
      if (fin == '^') mods |= kModCtrl;
      if (fin == '$') mods |= kModShift;
      if (fin == '@') mods |= kModCtrl | kModShift;
      if (int f = shiftedFunctionKey(number)) {
        if (p.count >= 2 || fin == '$') return ignored(length);  // F11 .. F20 themselves
        return keyOf(keyWithModifiers(key::F(f), mods | kModShift), length);
      }
      return keyOf(keyWithModifiers(tildeKey(number), mods), length);
    }
    default:
      return ignored(length);
  }
}

// Final bytes of SS3 sequences: cursor keys, F1 .. F4 and the keypad in
// application mode.
constexpr Numbered kSs3Keys[] = {
    {'A', key::Up},
    {'B', key::Down},
    {'C', key::Right},
    {'D', key::Left},
    {'H', key::Home},
    {'F', key::End},
    {'P', key::F(1)},
    {'Q', key::F(2)},
    {'R', key::F(3)},
    {'S', key::F(4)},
    {'M', key::Enter},
    {'k', key::GreyPlus},
    {'m', key::GreyMinus},
    {'j', '*'},
    {'o', '/'},
    {'l', ','},
    {'n', '.'},
    {'X', '='},
};
int ss3Key(char c) {
  if (c >= 'p' && c <= 'y') return '0' + (c - 'p');
  return lookUp(std::begin(kSs3Keys), std::end(kSs3Keys), c);
}

DecodedKey decodeSs3(std::string_view in, bool final) {
  // in starts with ESC O; old xterms put a modifier digit before the final.
  const std::size_t n = in.size();
  std::size_t i = 2;
  long modParam = 1;
  if (i < n && in[i] >= '1' && in[i] <= '9') modParam = in[i++] - '0';
  if (i >= n) return final ? ignored(n) : kIncomplete;
  char c = in[i];
  std::size_t length = i + 1;
  unsigned mods = modifiersOf(modParam);
  if (c == 'c' || c == 'd')  // rxvt Ctrl-Right, Ctrl-Left (a and b: Ctrl-Up, Ctrl-Down)
    return keyOf(keyWithModifiers(c == 'c' ? key::Right : key::Left, kModCtrl), length);
  if (c < '@' || c > '~') return ignored(i);
  return keyOf(keyWithModifiers(ss3Key(c), mods), length);
}

// The character that starts input (its first byte 0x80 or above). The
// bytes of a sequence may come in more than one read: a sequence cut at
// the end of the input waits for the rest unless the input is final, and
// a byte that breaks it is refused with the bytes before it.
DecodedKey decodeUtf8Key(std::string_view in, bool final) {
  std::size_t len = utf8SequenceLength(static_cast<unsigned char>(in[0]));
  if (len == 0) return refused(1);
  for (std::size_t i = 1; i < len; ++i) {
    if (i >= in.size()) return final ? refused(i) : kIncomplete;
    if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) return refused(i);
  }
  char32_t cp = 0;
  if (decodeUtf8(in.substr(0, len), cp) != len) return refused(len);  // overlong, surrogate
  int code = unicodeToCp437(cp);
  if (code < 32) return refused(len);
  return keyOf(code, len);
}

// A single byte below 0x80 other than ESC. Ctrl-\ Ctrl-] Ctrl-^ Ctrl-_
// have no code.
int asciiKey(unsigned char b) {
  if (b >= 32) return b == 127 ? key::Backspace : b;
  if (b == 0) return key::CtrlSpace;
  if (b == 8) return key::Backspace;
  if (b == 9) return key::Tab;
  if (b == 13) return key::Enter;
  if (b <= 26) return key::ctrl(char('a' + b - 1));
  return 0;
}

// The longest table sequence that starts input; Incomplete when input is
// still the start of a longer one.
std::optional<DecodedKey> fromTable(std::string_view in, bool final, const KeyTable& table) {
  const KeySequence* best = nullptr;
  bool longer = false;
  for (const KeySequence& s : table) {
    if (s.bytes.empty()) continue;
    if (in.starts_with(s.bytes)) {
      if (!best || s.bytes.size() > best->bytes.size()) best = &s;
    } else if (std::string_view(s.bytes).starts_with(in)) {
      longer = true;
    }
  }
  if (longer && !final) return kIncomplete;
  if (best) return keyOf(best->code, best->bytes.size());
  return std::nullopt;
}

bool startsMouseReport(std::string_view in) {
  return in.starts_with("\x1b[M") || in.starts_with("\x1b[<");
}

DecodedKey decodeEscape(std::string_view in, bool final, const KeyTable& table) {
  // Mouse reports before the table: no key sequence may take their bytes.
  if (startsMouseReport(in)) return decodeCsi(in, final);
  if (auto t = fromTable(in, final, table)) return *t;
  const std::size_t n = in.size();
  if (n == 1) return final ? keyOf(key::Esc, 1) : kIncomplete;
  char c = in[1];
  if (c == '[') return decodeCsi(in, final);
  if (c == 'O') return decodeSs3(in, final);
  if (c == kEsc) {
    // ESC before a sequence is Alt (rxvt); otherwise the first ESC is Esc.
    // A mouse report carries its own modifiers: an ESC before it is Esc
    // pressed just before the click, and the report is left whole.
    if (n == 2) return final ? keyOf(key::Esc, 1) : kIncomplete;
    if (in[2] != '[' && in[2] != 'O') return keyOf(key::Esc, 1);
    if (startsMouseReport(in.substr(1))) return keyOf(key::Esc, 1);
    DecodedKey inner = decodeEscape(in.substr(1), final, table);
    if (inner.kind == DecodedKey::Incomplete) return inner;
    if (inner.kind == DecodedKey::Key && isFunctionKey(inner.code))
      return keyOf(keyWithModifiers(inner.code, kModAlt), inner.length + 1);
    return ignored(inner.length + 1);
  }
  if (c == '\t') return keyOf(key::ShiftTab, 2);  // the Linux console's back tab
  auto b = static_cast<unsigned char>(c);
  if (b < 0x80) return ignored(2);  // Alt with a letter or control key
  // Alt with a character beyond ASCII: take the whole character.
  std::size_t len = utf8SequenceLength(b);
  if (len == 0) return ignored(2);
  if (n < 1 + len && !final) return kIncomplete;
  return ignored(std::min(n, 1 + len));
}

}  // namespace

int keyWithModifiers(int plain, unsigned mods) {
  const bool alt = mods & (kModAlt | kModMeta | 16 | 32);  // Super, Hyper and Meta act as Alt
  const bool ctrl = mods & kModCtrl;
  const bool shift = mods & kModShift;
  if (isFunctionKey(plain)) {
    int f = plain - key::F(0);
    return alt ? key::AltF(f) : ctrl ? key::CtrlF(f) : shift ? key::ShiftF(f) : plain;
  }
  if (alt || plain == 0) return 0;
  auto pick = [&](int withCtrl, int withShift) {
    return ctrl ? withCtrl : shift ? withShift : plain;
  };
  switch (plain) {
    case key::Enter:
      return pick(key::CtrlEnter, key::ShiftEnter);
    case key::Esc:
      return pick(key::CtrlEsc, key::ShiftEsc);
    case key::Backspace:
      return pick(key::CtrlBackspace, key::ShiftBackspace);
    case ' ':
      return pick(key::CtrlSpace, key::ShiftSpace);
    case key::Tab:
      return pick(0, key::ShiftTab);
    case key::ShiftTab:
      return ctrl ? 0 : key::ShiftTab;
    case key::Home:
      return pick(key::CtrlHome, plain);
    case key::End:
      return pick(key::CtrlEnd, plain);
    case key::PgUp:
      return pick(key::CtrlPgUp, plain);
    case key::PgDn:
      return pick(key::CtrlPgDn, plain);
    case key::Left:
      return pick(key::CtrlLeft, plain);
    case key::Right:
      return pick(key::CtrlRight, plain);
    case key::Up:
    case key::Down:
    case key::Ins:
    case key::Del:
      return pick(0, plain);
    case key::GreyMinus:
      return pick(0, key::ShiftGreyMinus);
    case key::GreyPlus:
      return pick(0, key::ShiftGreyPlus);
    default:
      break;
  }
  if (plain < 32 || plain > 255) return 0;
  bool letter = (plain | 0x20) >= 'a' && (plain | 0x20) <= 'z';
  if (ctrl) return letter ? key::ctrl(char(plain)) : 0;
  if (shift && letter) return plain & ~0x20;
  return plain;
}

DecodedKey decodeKey(std::string_view in, bool final, const KeyTable& table) {
  if (in.empty()) return kIncomplete;
  auto b = static_cast<unsigned char>(in[0]);
  if (b == 0x1b) return decodeEscape(in, final, table);
  if (b >= 0x80) return decodeUtf8Key(in, final);
  return keyOf(asciiKey(b), 1);
}

}  // namespace quarv
