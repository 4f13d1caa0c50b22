// SHO_DEPART: the staff directory by department, for the management menu.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/direct.h"
#include "forms/forms.h"

namespace quarv {

// Shares DIRECT and the form UP_DIRECTOR2 with SHO_EMPSTAT, but its own name gives it a separate
// saved copy, so a record added in one list does not prefill the add form of the other.
void SHO_DEPART() {
  // Column 58 is in both bar lists, so row 3 gets a cross there, while 16, 32 and 21 do not meet.
  // In keyHelp, ctrlC at 7 puts the rest of that help at 14, and ctrlM at 47 puts its rest at 54.
  static const BrowseList list{
      .name = "SHO_DEPART",
      .file = &DIRECT,
      .key = DIRECT.BY_ORGCODE,
      .form = UP_DIRECTOR2,
      .row2Bars = {16, 32, 58},
      .row4Bars = {21, 58},
      .items =
          {
              Paint{.row = 4, .col = 23, .cols = 23, .attr = 0x7B},
              Paint{.row = 24, .col = 2, .cols = 79, .attr = 0x1F},
              Paint{.row = 24, .col = 47, .cols = 6, .attr = 0x1E},
              Paint{.row = 24, .col = 7, .cols = 6, .attr = 0x1E},
              Label{.row = 4, .col = 3, .text = "ENTER for details"},
              Label{.row = 4, .col = 24, .text = "Enter Department:"},
              Label{.row = 4, .col = 59, .text = "If M is \"Y\" see memo"},
              Label{.row = 6, .col = 5, .text = "Department"},
              Label{.row = 6, .col = 18, .text = "Last name"},
              Label{.row = 6, .col = 31, .text = "First name"},
              Label{.row = 6, .col = 42, .text = "Phone Number"},
              Label{.row = 6, .col = 58, .text = "Location"},
              Label{.row = 6, .col = 70, .text = "Status"},
              Label{.row = 6, .col = 77, .text = "M"},
          },
      .keyHelp = {.del = 18, .ins = 34, .esc = 63, .ctrlC = 7, .ctrlM = 47},
      .columns =
          {
              {DIR.ORGCODE, 3},
              {DIR.LASTNAME, 18},
              {DIR.FIRSTNAM, 31},
              {DIR.EXT, 42},
              {DIR.LOCCODE, 55},
              {DIR.EMPSTAT, 70},
              {DIR.COMMENT, 77},
          },
      .locator = {.col = 42, .width = 14},
      .listCol = 2,
      .listCols = 77,
  };
  // The BrowseRun constructor throws logic_error if a field of BY_ORGCODE has no column, so check
  // the key before removing one.
  browse(list);
}

}  // namespace quarv
