// SHO_LASTNAME: the staff directory by last name, for the management menu.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/direct.h"
#include "forms/forms.h"

namespace quarv {

// Sets up a browse of DIRECT in BY_LASTNAME order, with UP_DIRECTOR2 as its form, and runs it. The
// page table stores the listed DIR fields in the order of the columns here.
void SHO_LASTNAME() {
  // Text past the list area is cut: the area covers screen columns 2 to 78 and DIR.COMMENT starts
  // at 77, so at most two of its characters show. LASTNAME must stay a column, because page moves
  // restore the key from the listed bytes.
  static const BrowseList list{
      .name = "SHO_LASTNAME",
      .file = &DIRECT,
      .key = DIRECT.BY_LASTNAME,
      .form = UP_DIRECTOR2,
      .row2Bars = {16, 32, 58},
      .row4Bars = {22, 58},
      .items =
          {
              Paint{.row = 4, .col = 25, .cols = 26, .attr = 0x7B},
              Paint{.row = 24, .col = 2, .cols = 78, .attr = 0x1E},
              Paint{.row = 24, .col = 14, .cols = 26, .attr = 0x1F},
              Paint{.row = 24, .col = 54, .cols = 23, .attr = 0x1F},
              Label{.row = 4, .col = 4, .text = "ENTER for details"},
              Label{.row = 4, .col = 26, .text = "Enter Last name:"},
              Label{.row = 4, .col = 59, .text = "If M is \"Y\" see memo"},
              Label{.row = 6, .col = 3, .text = "Last name"},
              Label{.row = 6, .col = 16, .text = "First name"},
              Label{.row = 6, .col = 29, .text = "Department"},
              Label{.row = 6, .col = 42, .text = "Phone Number"},
              Label{.row = 6, .col = 58, .text = "Location"},
              Label{.row = 6, .col = 70, .text = "Status"},
              Label{.row = 6, .col = 77, .text = "M"},
          },
      .keyHelp = {.del = 18, .ins = 34, .esc = 64, .ctrlC = 7, .ctrlM = 47},
      .columns =
          {
              {DIR.LASTNAME, 3},
              {DIR.FIRSTNAM, 16},
              {DIR.ORGCODE, 27},
              {DIR.EXT, 42},
              {DIR.LOCCODE, 55},
              {DIR.EMPSTAT, 70},
              {DIR.COMMENT, 77},
          },
      .locator = {.col = 43, .width = 12},
      .listCol = 2,
      .listCols = 77,
  };
  // The locator holds 12 characters, in columns 43 to 54, and a 13th is dropped. Row 1 then shows
  // the first record at or after the text, or the last record if there is none.
  browse(list);
}

}  // namespace quarv
