/*
 * Turns the printer settings into destination texts and converts between port names and numbers.
 * printerMap asks the settings for each port through portName, so array slot 0 holds LPT1.
 */
#include "services/printing/printers.h"

#include <cctype>

#include "services/settings/settings.h"

namespace quarv {

PrinterMap printerMap() {
  auto where = [](const PrinterTarget& t) {
    return (t.kind == PrinterTarget::Kind::File ? "file:" : "queue:") + t.name;
  };
  const Settings& s = settingsOrDefaults();  // without settings: every port the default queue
  PrinterMap map;
  map.PRN = where(s.printer("PRN"));
  for (int i = 0; i < 4; ++i) map.LPT[i] = where(s.printer(portName(i + 1)));
  return map;
}

int printerPort(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string n;
  for (char c : name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // One colon goes, after the blanks: "lpt2: " gives 2, but "LPT2 :" keeps its inner blank and
  // gives -1.
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n == "PRN") return 0;
  if (n.size() == 4 && n.compare(0, 3, "LPT") == 0 && n[3] >= '1' && n[3] <= '4') return n[3] - '0';
  return -1;
}

std::string portName(int port) { return port == 0 ? "PRN" : "LPT" + std::to_string(port); }

}  // namespace quarv
