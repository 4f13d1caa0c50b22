// SHO_DIRECTRY: the staff directory by last name, for the operator menu.
#include "browse/browse.h"
#include "browse/browse_lists.h"
#include "data/direct.h"
#include "forms/forms.h"

namespace quarv {

// This list works on DIRECT through its own form, UP_DIRECTORY, so changes to UP_DIRECTOR2 do not
// reach it.
void SHO_DIRECTRY() {
  // With no bars on row 2, the bar at 54 gets no cross on row 3. Leaving del and ins at 0 only
  // drops their help texts: listKey still handles both keys and passes the request to the form.
  // The prompt fills columns 15 to 30, and the locator takes 32 to 43, ending with the paint that
  // starts at 4.
  static const BrowseList list{
      .name = "SHO_DIRECTRY",
      .file = &DIRECT,
      .key = DIRECT.BY_LASTNAME,
      .form = UP_DIRECTORY,
      .row2Bars = {},
      .row4Bars = {54},
      .items =
          {
              Paint{.row = 4, .col = 4, .cols = 40, .attr = 0x7F},
              Paint{.row = 24, .col = 2, .cols = 79, .attr = 0x1F},
              Paint{.row = 24, .col = 47, .cols = 6, .attr = 0x1E},
              Paint{.row = 24, .col = 8, .cols = 6, .attr = 0x1E},
              Label{.row = 4, .col = 15, .text = "Enter Last name:"},
              Label{.row = 4, .col = 56, .text = "If M is \"Y\" see memo"},
              Label{.row = 6, .col = 3, .text = "Last name"},
              Label{.row = 6, .col = 16, .text = "First name"},
              Label{.row = 6, .col = 29, .text = "Department"},
              Label{.row = 6, .col = 42, .text = "Phone Number"},
              Label{.row = 6, .col = 58, .text = "Location"},
              Label{.row = 6, .col = 70, .text = "Status"},
              Label{.row = 6, .col = 77, .text = "M"},
          },
      .keyHelp = {.esc = 66, .ctrlC = 8, .ctrlM = 47},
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
      .locator = {.col = 32, .width = 12},
      .listCol = 2,
      .listCols = 77,
  };
  // Key fields are matched to columns by their place in the record buffer, not by position in the
  // table, so columns may be reordered freely.
  browse(list);
}

}  // namespace quarv
