// The directory by last name with the test's form: the parameters of the
// management list by last name.
#include "browse_fixture.h"

namespace quarv::test {

BrowseList directoryByLastName(std::string_view name) {
  return BrowseList{
      .name = name,
      .file = &DIRECT,
      .key = DIRECT.BY_LASTNAME,
      .form = &TestForm::run,
      .row2Bars = {16, 32, 58},
      .row4Bars = {22, 58},
      .items = {Label{.row = 6, .col = 3, .text = "Last name"},
                Label{.row = 6, .col = 16, .text = "First name"}},
      .columns = {{DIR.LASTNAME, 3},
                  {DIR.FIRSTNAM, 16},
                  {DIR.ORGCODE, 27},
                  {DIR.EXT, 42},
                  {DIR.LOCCODE, 55},
                  {DIR.EMPSTAT, 70},
                  {DIR.COMMENT, 77}},
      .locator = {.col = 43, .width = 12},
  };
}

}  // namespace quarv::test
