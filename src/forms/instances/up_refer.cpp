// UP_REFER: a reference note (REFERENC) with its memo of 15 lines of 75.
//
//   fields  1 first (4, 58)   2 description (6, 18)   3 date (6, 68)
//           4 memo 15 x 75 (8, 3)   5 last (8, 78)   6 delete prompt (8, 78)
#include "data/referenc.h"
#include "forms/form.h"
#include "forms/forms.h"

namespace quarv {
namespace {

// The field count of 6 makes field 5 the save point and field 6 the delete prompt. The memo's 15
// rows run from 8 to 22, right above the divider at 23, and its 75 columns from 3 to 77, which
// leaves 78 for the two closing fields. Making the memo larger means moving these as well.
const Screen& referenceScreen() {
  static const Screen s{
      .rows = 25,
      .cols = 80,
      .attr = 0x1F,
      .help = "UPDATE",
      .items = {
          Box{.rows = 25, .cols = 80, .line = Line::Double},
          Divider{.row = 3, .length = 80},
          Divider{.row = 5, .length = 80},
          Divider{.row = 7, .length = 80},
          Divider{.row = 23, .length = 80},
          Label{.row = 2, .col = 16, .text = "VIEW/MODIFY/UPDATE REFERENCE INFORMATION DATABASE"},
          Label{.row = 4, .col = 20, .text = "Action:"},
          Display{.row = 4, .col = 28, .var = actionLine()},
          Label{.row = 7, .col = 31, .text = "REFERENCE INFORMATION"},
          Label{.row = 24, .col = 9, .text = "ESC"},
          Label{.row = 24, .col = 13, .text = "to backspace/exit"},
          Label{.row = 24, .col = 46, .text = "CTRL-ENTER or F10"},
          Label{.row = 24, .col = 64, .text = "to update"},
          Pass{.row = 4, .col = 58},  // 1
          Label{.row = 6, .col = 5, .text = "Description:"},
          Entry{.row = 6,
                .col = 18,
                .var = REF.DESCRIPTION,
                .attr = 0x1F,
                .left = true,
                .required = true},  // 2
          Label{.row = 6, .col = 62, .text = "Date:"},
          Entry{.row = 6,
                .col = 68,
                .var = REF.DATE,
                .format = Format::dateMDY(),
                .attr = 0x1F,
                .left = true},  // 3
          TextBox{
              .row = 8, .col = 3, .rows = 15, .cols = 75, .memo = REF.COMMENTS, .attr = 0x1F},  // 4
          Pass{.row = 8, .col = 78},   // 5 last
          Pause{.row = 8, .col = 78},  // 6 delete prompt
      }};
  return s;
}

// The definition holds the function, not its result, so defining it does not build the screen.
// That happens when runForm() calls def.screen(), and the items are bound to REF and actionLine()
// only then, not while the program's globals are still being set up.
const FormDef kForm{.name = "UP_REFER", .file = &REFERENC, .screen = referenceScreen};

}  // namespace

void UP_REFER() { runForm(kForm); }

}  // namespace quarv
