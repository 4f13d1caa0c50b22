// SHO_PHONE: the staff directory by telephone extension, for the management menu.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/direct.h"
#include "forms/forms.h"

namespace quarv {

// Runs a browse of DIRECT in BY_EXT order, showing the same seven DIR fields as the other staff
// lists but with EXT first. The locator searches by extension, and moving between pages keeps that
// order.
void SHO_PHONE() {
  // Columns are written into a blank row from first to last, so a field that reaches the next
  // one's start is overwritten there. DIR.LASTNAME has 29 - 16 = 13 places before DIR.FIRSTNAM
  // begins.
  static const BrowseList list{
      .name = "SHO_PHONE",
      .file = &DIRECT,
      .key = DIRECT.BY_EXT,
      .form = UP_DIRECTOR2,
      .row2Bars = {16, 32, 58},
      .row4Bars = {22, 58},
      .items =
          {
              Paint{.row = 4, .col = 23, .cols = 25, .attr = 0x7B},
              Paint{.row = 23, .col = 2, .rows = 2, .cols = 79, .attr = 0x1F},
              Paint{.row = 24, .col = 45, .cols = 7, .attr = 0x1E},
              Paint{.row = 24, .col = 8, .cols = 7, .attr = 0x1E},
              Label{.row = 4, .col = 4, .text = "Enter for details"},
              Label{.row = 4, .col = 24, .text = "Enter Phone Number:"},
              Label{.row = 4, .col = 59, .text = "If M is \"Y\" see memo"},
              Label{.row = 6, .col = 3, .text = "Phone Number"},
              Label{.row = 6, .col = 16, .text = "Last name"},
              Label{.row = 6, .col = 29, .text = "First name"},
              Label{.row = 6, .col = 42, .text = "Department"},
              Label{.row = 6, .col = 58, .text = "Location"},
              Label{.row = 6, .col = 70, .text = "Status"},
              Label{.row = 6, .col = 77, .text = "M"},
          },
      .keyHelp = {.del = 18, .ins = 34, .esc = 63, .ctrlC = 8, .ctrlM = 46},
      .columns =
          {
              {DIR.EXT, 3},
              {DIR.LASTNAME, 16},
              {DIR.FIRSTNAM, 29},
              {DIR.ORGCODE, 40},
              {DIR.LOCCODE, 55},
              {DIR.EMPSTAT, 70},
              {DIR.COMMENT, 77},
          },
      .locator = {.col = 44, .width = 12},
      .listCol = 2,
      .listCols = 77,
  };
  // Backspace shortens the typed number and searches again: after 4 and 2 it leaves 4. A key that
  // is neither a character nor Backspace blanks the locator and goes on to the list's own keys.
  browse(list);
}

}  // namespace quarv
