// SHO_LAST: the address book by last name, for the address menu.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/address.h"
#include "forms/forms.h"

namespace quarv {

// Describes a browse of ADDRESS in BY_LAST order as one block of data and hands it to browse(),
// which does the work on keys, pages and screen. Typed text and page moves go through the shared
// ADD record buffer, so values left there before the call do not survive.
void SHO_LAST() {
  // Built on the first call, not at program start, so it does not depend on ADDRESS being
  // constructed before this file's statics. In a row, a field starts at its column less listCol:
  // ADD.FIRST at 16 - 2 = 14.
  static const BrowseList list{
      .name = "SHO_LAST",
      .file = &ADDRESS,
      .key = ADDRESS.BY_LAST,
      .form = UPD_ADDRESS,
      .row2Bars = {16, 32, 58},
      .row4Bars = {22},
      .items =
          {
              Paint{.row = 4, .col = 24, .cols = 24, .attr = 0x7B},
              Paint{.row = 24, .col = 2, .cols = 78, .attr = 0x1F},
              Paint{.row = 24, .col = 46, .cols = 7, .attr = 0x1E},
              Paint{.row = 24, .col = 8, .cols = 6, .attr = 0x1E},
              Label{.row = 4, .col = 4, .text = "ENTER for details"},
              Label{.row = 4, .col = 33, .text = "Enter Last name"},
              Label{.row = 4, .col = 48, .text = ":"},
              Label{.row = 6, .col = 3, .text = "Last name"},
              Label{.row = 6, .col = 16, .text = "First name"},
              Label{.row = 6, .col = 36, .text = "Company"},
              Label{.row = 6, .col = 58, .text = "Phone"},
          },
      .keyHelp = {.del = 18, .ins = 34, .esc = 64, .ctrlC = 8, .ctrlM = 46},
      .columns =
          {
              {ADD.LAST, 3},
              {ADD.FIRST, 16},
              {ADD.COMPANY, 28},
              {ADD.PHONE, 55},
          },
      .locator = {.col = 50, .width = 12},
      .listCol = 2,
      .listCols = 66,
  };
  browse(list);
}

}  // namespace quarv
