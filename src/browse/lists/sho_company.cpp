// SHO_COMPANY: the address book by company, for the address menu.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/address.h"
#include "forms/forms.h"

namespace quarv {

// The table is built on the first call and reused by later ones. The saved copy is found by the
// name in it, so a name shared with another list would share that copy too.
void SHO_COMPANY() {
  // The wide strip on row 24 precedes the two narrow paints, which recolour the places of CTRL-C
  // and CTRL-M. On row 4 the paint covers columns 24 to 47, and the locator starts right after it
  // at 48.
  static const BrowseList list{
      .name = "SHO_COMPANY",
      .file = &ADDRESS,
      .key = ADDRESS.BY_COMPANY,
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
              Label{.row = 4, .col = 28, .text = "Enter Company name:"},
              Label{.row = 6, .col = 12, .text = "Company"},
              Label{.row = 6, .col = 30, .text = "Last name"},
              Label{.row = 6, .col = 44, .text = "First name"},
              Label{.row = 6, .col = 59, .text = "Phone"},
          },
      .keyHelp = {.del = 18, .ins = 34, .esc = 64, .ctrlC = 8, .ctrlM = 46},
      .columns =
          {
              {ADD.COMPANY, 3},
              {ADD.LAST, 30},
              {ADD.FIRST, 44},
              {ADD.PHONE, 56},
          },
      .locator = {.col = 48, .width = 25},
      .listCol = 2,
      .listCols = 67,
  };
  // BrowseRun holds the table by reference, which the static outlives.
  browse(list);
}

}  // namespace quarv
