/*
 * Shows a centred window naming a procedure, beeps and waits for a key.
 */
#include "errors/not_available.h"

#include <string>

#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"

namespace quarv {

void notAvailable(std::string_view procedure) {
  std::string name(procedure);
  std::string line = name + " is not yet available in this version.";
  // Three columns stay free on each side of the text: a four-letter name gives 42 + 6 = 48
  // columns, starting at column 17.
  int width = static_cast<int>(line.size()) + 6;
  Screen notice{
      .rows = 5,
      .cols = width,
      .row = 11,
      .col = (80 - width) / 2 + 1,
      .attr = 0x74,
      .items = {Box{.rows = 5, .cols = width}, Label{.row = 2, .col = 4, .text = line},
                Label{.row = 4, .col = 4, .text = "Press a key to continue.", .attr = 0x7E}}};
  OpenScreen scr(notice);
  hideCursor();
  beep();
  ask();
}

}  // namespace quarv
