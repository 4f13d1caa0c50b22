// SHO_EMPSTAT: the staff directory by employment status, for the management menu.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/direct.h"
#include "forms/forms.h"

namespace quarv {

// Differs from SHO_DEPART in the key, the order of the columns and the layout of row 4; a field
// added to one list does not appear in the other.
void SHO_EMPSTAT() {
  // Two paints adjoin on row 4: columns 23 and 24 in one attribute, 25 to 55 in another. The
  // prompt takes 25 to 48 and the locator 50 to 55, so a wider locator would run past the paint
  // and towards the bar at 58.
  static const BrowseList list{
      .name = "SHO_EMPSTAT",
      .file = &DIRECT,
      .key = DIRECT.BY_EMPSTAT,
      .form = UP_DIRECTOR2,
      .row2Bars = {16, 32, 58},
      .row4Bars = {22, 58},
      .items =
          {
              Paint{.row = 4, .col = 23, .cols = 2, .attr = 0x7E},
              Paint{.row = 4, .col = 25, .cols = 31, .attr = 0x7B},
              Paint{.row = 24, .col = 2, .cols = 78, .attr = 0x1F},
              Paint{.row = 24, .col = 46, .cols = 7, .attr = 0x1E},
              Paint{.row = 24, .col = 8, .cols = 7, .attr = 0x1E},
              Label{.row = 4, .col = 4, .text = "ENTER for details"},
              Label{.row = 4, .col = 25, .text = "Enter Employment status:"},
              Label{.row = 4, .col = 59, .text = "If M is \"y\" see memo"},
              Label{.row = 6, .col = 3, .text = "Status"},
              Label{.row = 6, .col = 10, .text = "Last name"},
              Label{.row = 6, .col = 23, .text = "First name"},
              Label{.row = 6, .col = 36, .text = "Department"},
              Label{.row = 6, .col = 49, .text = "Phone Number"},
              Label{.row = 6, .col = 64, .text = "Location"},
              Label{.row = 6, .col = 77, .text = "M"},
          },
      .keyHelp = {.del = 18, .ins = 34, .esc = 63, .ctrlC = 8, .ctrlM = 46},
      .columns =
          {
              {DIR.EMPSTAT, 3},
              {DIR.LASTNAME, 10},
              {DIR.FIRSTNAM, 23},
              {DIR.ORGCODE, 34},
              {DIR.EXT, 49},
              {DIR.LOCCODE, 62},
              {DIR.COMMENT, 77},
          },
      .locator = {.col = 50, .width = 6},
      .listCol = 2,
      .listCols = 77,
  };
  // The column widths add up to the size of one page-table entry. A column that is not a text
  // field makes the constructor throw before any screen is opened.
  browse(list);
}

}  // namespace quarv
