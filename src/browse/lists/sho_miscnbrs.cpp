// SHO_MISCNBRS: the miscellaneous numbers by description, for both menus; the
// procedure is MISCNBRS, a name that belongs to the file object here.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/miscnbrs.h"
#include "forms/forms.h"

namespace quarv {

// Runs a browse of MISCNBRS in BY_DESC order with three MIS fields to a row. The typed
// description, the page moves and the listed fields all use the one MIS record buffer.
void SHO_MISCNBRS() {
  // The list area is 78 wide from column 2. MIS.COMMENTS starts 59 - 2 = 57 characters in, which
  // leaves room for 21; the rest of a longer comment is cut on the row, while the page table still
  // holds the whole field.
  static const BrowseList list{
      .name = "MISCNBRS",
      .file = &MISCNBRS,
      .key = MISCNBRS.BY_DESC,
      .form = UPD_MISCNBRS,
      .row2Bars = {25, 40, 65},
      .row4Bars = {},
      .items =
          {
              Paint{.row = 4, .col = 4, .cols = 47, .attr = 0x7B},
              Paint{.row = 24, .col = 2, .cols = 78, .attr = 0x1E},
              Paint{.row = 24, .col = 14, .cols = 26, .attr = 0x1F},
              Paint{.row = 24, .col = 54, .cols = 23, .attr = 0x1F},
              Label{.row = 4, .col = 10, .text = "Enter Description:"},
              Label{.row = 6, .col = 17, .text = "Description"},
              Label{.row = 6, .col = 45, .text = "Phone number"},
              Label{.row = 6, .col = 65, .text = "Comment"},
          },
      .keyHelp = {.enterToSelect = true, .del = 27, .ins = 42, .esc = 67, .ctrlC = 7, .ctrlM = 47},
      .columns =
          {
              {MIS.DESCRIPTION, 3},
              {MIS.PHONENBR, 45},
              {MIS.COMMENTS, 59},
          },
      .locator = {.col = 29, .width = 40},
      .listCol = 2,
      .listCols = 78,
  };
  browse(list);
}

}  // namespace quarv
