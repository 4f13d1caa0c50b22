// parseHelp over arbitrary file text. Invariant: topic names are in
// capitals, as F1 looks them up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/screen/dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const quarv::HelpTopic& t : quarv::parseHelp(text))
    for (char c : t.name)
      if (c >= 'a' && c <= 'z') std::abort();
  return 0;
}
