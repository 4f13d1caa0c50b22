// SHO_LOCATION: the staff directory by location, for the management menu.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/direct.h"
#include "forms/forms.h"

namespace quarv {

// Runs a browse of DIRECT in BY_LOCCODE order. The file object, its DIR buffer and the
// UP_DIRECTOR2 form are the ones the other staff lists use, so the key, the column order and the
// locator are what set this list apart.
void SHO_LOCATION() {
  // Typed text is put into the key's field through its entry in the columns, so LOCCODE has to be
  // listed. Headings and fields are placed separately: moving a column means changing its Label as
  // well.
  static const BrowseList list{
      .name = "SHO_LOCATION",
      .file = &DIRECT,
      .key = DIRECT.BY_LOCCODE,
      .form = UP_DIRECTOR2,
      .row2Bars = {16, 32, 58},
      .row4Bars = {22, 58},
      .items =
          {
              Paint{.row = 4, .col = 24, .cols = 24, .attr = 0x7B},
              Paint{.row = 24, .col = 2, .cols = 78, .attr = 0x1F},
              Paint{.row = 24, .col = 46, .cols = 7, .attr = 0x1E},
              Paint{.row = 24, .col = 8, .cols = 6, .attr = 0x1E},
              Label{.row = 4, .col = 4, .text = "ENTER for details"},
              Label{.row = 4, .col = 26, .text = "Enter Location:"},
              Label{.row = 4, .col = 59, .text = "If M is \"Y\" see memo"},
              Label{.row = 6, .col = 5, .text = "Location"},
              Label{.row = 6, .col = 18, .text = "Last name"},
              Label{.row = 6, .col = 31, .text = "First name"},
              Label{.row = 6, .col = 44, .text = "Department"},
              Label{.row = 6, .col = 57, .text = "Phone Number"},
              Label{.row = 6, .col = 70, .text = "Status"},
              Label{.row = 6, .col = 77, .text = "M"},
          },
      .keyHelp = {.del = 18, .ins = 34, .esc = 64, .ctrlC = 8, .ctrlM = 46},
      .columns =
          {
              {DIR.LOCCODE, 3},
              {DIR.LASTNAME, 18},
              {DIR.FIRSTNAM, 31},
              {DIR.ORGCODE, 42},
              {DIR.EXT, 57},
              {DIR.EMPSTAT, 70},
              {DIR.COMMENT, 77},
          },
      .locator = {.col = 42, .width = 14},
      .listCol = 2,
      .listCols = 77,
  };
  // Several people can share one LOCCODE. Page moves therefore position by key value and record
  // pointer together; the key value alone could not tell which of the equal entries was on the
  // row.
  browse(list);
}

}  // namespace quarv
