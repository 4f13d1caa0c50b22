// decodeKey over arbitrary bytes, with a terminfo-like table. The first
// byte chooses the table and whether more bytes may follow; the rest is
// the input. Invariants: a key is taken only from bytes that are there,
// a final decode waits only at the start of a mouse report (its end is on
// the way), every code is one of ours, and a decode that did not wait
// gives the same with final set.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "invariant.h"
#include "services/terminal/key_decoder.h"
#include "services/values/keys.h"

namespace {

using quarv::DecodedKey;

bool knownCode(int c) {
  namespace key = quarv::key;
  if (c >= 1 && c <= 255) return true;  // characters of code page 437
  if (c >= key::Esc && c <= key::CtrlSpace) return true;
  if (c >= key::ctrl('a') && c <= key::ctrl('z')) return true;
  for (int n = 1; n <= 10; ++n)
    if (c == key::F(n) || c == key::CtrlF(n) || c == key::AltF(n) || c == key::ShiftF(n))
      return true;
  return false;
}

// Sequences as an xterm terminfo entry gives them, with two of the
// overlapping and odd kind a damaged entry may hold.
const quarv::KeyTable& table() {
  namespace key = quarv::key;
  static const quarv::KeyTable t{
      {"\x1bOA", key::Up},       {"\x1bOB", key::Down},
      {"\x1bOC", key::Right},    {"\x1bOD", key::Left},
      {"\x1bOH", key::Home},     {"\x1bOF", key::End},
      {"\x1b[2~", key::Ins},     {"\x1b[3~", key::Del},
      {"\x1b[5~", key::PgUp},    {"\x1b[6~", key::PgDn},
      {"\x1bOP", key::F(1)},     {"\x1b[21~", key::F(10)},
      {"\x1b[23~", 0},           {"\x1b[1;5D", key::CtrlLeft},
      {"\x1b", key::Esc},        {"\x1b[", 0},
      {"", key::Enter},          {"\x7f", key::Backspace},
      {"\x1b[Z", key::ShiftTab},
  };
  return t;
}

bool startsMouseReport(std::string_view in) {
  return in.starts_with("\x1b[M") || in.starts_with("\x1b[<");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool useTable = data[0] & 1, final = data[0] & 2;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  static const quarv::KeyTable empty;
  const quarv::KeyTable& t = useTable ? table() : empty;

  // Decode the whole input as the backend does: key after key.
  while (!input.empty()) {
    DecodedKey d = quarv::decodeKey(input, final, t);
    if (d.kind == DecodedKey::Incomplete) {
      check(!final || startsMouseReport(input));
      break;
    }
    check(d.length >= 1 && d.length <= input.size());
    if (d.kind == DecodedKey::Key) check(knownCode(d.code));
    if (!final) check(quarv::decodeKey(input, true, t) == d);
    input.remove_prefix(d.length);
  }
  return 0;
}
