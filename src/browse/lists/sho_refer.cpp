// SHO_REFER: the reference notes by description, for both menus.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/referenc.h"
#include "forms/forms.h"

namespace quarv {

// Runs a browse of REFERENC in BY_DESCRIPT order, with the description and a formatted date on
// each row. UP_REFER is the form given for its records.
void SHO_REFER() {
  // The page table keeps REF.DATE as stored bytes, and the format is applied only when a row is
  // drawn. The date starts 53 - 7 = 46 characters into the row, and its 8 characters end within
  // the 55 of the list area. The locator sets its own attr, so its cells do not take the colour
  // already on screen.
  static const BrowseList list{
      .name = "SHO_REFER",
      .file = &REFERENC,
      .key = REFERENC.BY_DESCRIPT,
      .form = UP_REFER,
      .row2Bars = {25, 40, 66},
      .row4Bars = {},
      .items =
          {
              Paint{.row = 4, .col = 27, .cols = 24, .attr = 0x7B},
              Paint{.row = 4, .col = 3, .cols = 24, .attr = 0x7F},
              Paint{.row = 24, .col = 2, .cols = 78, .attr = 0x1E},
              Paint{.row = 24, .col = 14, .cols = 26, .attr = 0x1F},
              Paint{.row = 24, .col = 54, .cols = 23, .attr = 0x1F},
              Label{.row = 4, .col = 8, .text = "Enter Description:"},
              Label{.row = 6, .col = 23, .text = "Description"},
              Label{.row = 6, .col = 55, .text = "Date"},
          },
      .keyHelp = {.enterToSelect = true, .del = 27, .ins = 42, .esc = 68, .ctrlC = 7, .ctrlM = 47},
      .columns =
          {
              {REF.DESCRIPTION, 8},
              {REF.DATE, 53, Format::dateMDY()},
          },
      .locator = {.col = 27, .width = 40, .attr = 0x7F},
      .listCol = 7,
      .listCols = 55,
  };
  browse(list);
}

}  // namespace quarv
