// The printers of the installation: the standard printer PRN and the ports
// LPT1 to LPT4, each mapped by the settings to a print queue of the
// system's print service or to a file printer.
//
//   "queue:NAME"  printed to by "lp -d NAME" (any other text: that queue)
//   "queue:"      the print service's default queue (plain "lp")
//   "file:PATH"   appended to the file PATH (a device or a file)
//   ""            the port is not set and cannot be opened
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quarv {

struct PrinterMap {
  std::string PRN;
  std::array<std::string, 4> LPT;  // LPT1 .. LPT4
};

// The map of the settings; every printer the default queue when there are
// no settings, and so is a port the settings leave out.
PrinterMap printerMap();

// "PRN", "LPT1" .. "LPT4" (any case, a colon may follow, blanks after):
// 0 for the standard printer, 1..4 for a port; -1 for any other name.
int printerPort(std::string_view name);

// "PRN" or "LPT1" .. "LPT4" for the port number.
std::string portName(int port);

}  // namespace quarv
