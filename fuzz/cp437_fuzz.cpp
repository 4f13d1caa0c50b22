// The conversion of outside UTF-8 text to code page 437 (quarvadm import,
// user ids and passwords). Invariants: what it accepts holds no control
// character and no byte 0, and shows through the program's glyph table as
// UTF-8 that converts back to the same bytes; every byte but 0 survives
// the way out and back in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/cp437.h"
#include "invariant.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quarv::adm::toCp437;
  using quarv::adm::toUtf8;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string bad;
  if (auto cp = toCp437(text, &bad)) {
    check(cp->size() <= text.size());
    check(cp->find('\0') == std::string::npos);
    const std::string shown = toUtf8(*cp);
    auto back = toCp437(shown);
    check(back.has_value() && *back == *cp);
  } else {
    check(!text.empty());
  }
  // The bytes themselves, as if a data file held them.
  std::string stored(text);
  for (char& c : stored)
    if (c == '\0') c = ' ';
  auto back = toCp437(toUtf8(stored));
  if (back) check(*back == stored);
  return 0;
}
