// parseSettings over arbitrary text: it either gives settings or throws
// SettingsError, nothing else. Settings it gives are written back with
// settingsText and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "invariant.h"
#include "services/settings/settings.h"

namespace {

bool same(const quarv::Settings& a, const quarv::Settings& b) {
  if (a.dataPassword != b.dataPassword || a.userPassword != b.userPassword ||
      a.handoverSecret != b.handoverSecret || a.handoverTtl != b.handoverTtl)
    return false;
  // The text names every port; a port without a line is the default queue.
  for (const char* port : {"PRN", "LPT1", "LPT2", "LPT3", "LPT4"}) {
    const quarv::PrinterTarget x = a.printer(port), y = b.printer(port);
    if (x.kind != y.kind || x.name != y.name) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path path = "/fuzz/quarvin.conf";
  quarv::Settings s;
  try {
    s = quarv::parseSettings(text, path);
  } catch (const quarv::SettingsError&) {
    return 0;
  }
  quarv::Settings back;
  try {
    back = quarv::parseSettings(quarv::settingsText(s), path);
  } catch (const quarv::SettingsError&) {
    check(false);  // its own text refused
  }
  check(same(s, back));
  return 0;
}
