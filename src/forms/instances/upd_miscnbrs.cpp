// UPD_MISCNBRS: a miscellaneous number (MISCNBRS), without memo. The one
// form in which Up, Tab and Shift-Tab keep what was typed and move.
//
//   fields  1 first (4, 53)   2..4 the record
//           5 last (9, 63)    6 delete prompt (9, 63)
#include "data/miscnbrs.h"
#include "forms/form.h"
#include "forms/forms.h"

namespace quarv {
namespace {

constexpr int kPrompt = 0x1E;

// The first Pass, three entries, the closing Pass and the Pause make 6 fields, so saving happens
// at 5 and a delete is confirmed at 6. The action text fills columns 23 to 52, up to field 1 at
// 53.
const Screen& miscNumbersScreen() {
  static const Screen s{
      .rows = 13,
      .cols = 65,
      .attr = 0x1F,
      .help = "UPDATE",
      .items = {
          Box{.rows = 13, .cols = 65, .line = Line::Double},
          Divider{.row = 3, .length = 65},
          Divider{.row = 5, .length = 65},
          Divider{.row = 11, .length = 65},
          Label{.row = 2, .col = 14, .text = "VIEW/MODIFY/UPDATE MISC. NUMBERS DATABASE"},
          Label{.row = 4, .col = 15, .text = "Action:"},
          Display{.row = 4, .col = 23, .var = actionLine()},
          Label{.row = 12, .col = 5, .text = "ESC to"},
          Label{.row = 12, .col = 12, .text = "backspace/exit"},
          Label{.row = 12, .col = 30, .text = "CTRL-ENTER or F10"},
          Label{.row = 12, .col = 48, .text = "to update/add"},
          Pass{.row = 4, .col = 53},  // 1
          Label{.row = 7, .col = 4, .text = "Description:", .attr = kPrompt},
          Entry{.row = 7, .col = 17, .var = MIS.DESCRIPTION, .left = true, .required = true},  // 2
          Label{.row = 9, .col = 4, .text = "Phone number:", .attr = kPrompt},
          Entry{.row = 9, .col = 18, .var = MIS.PHONENBR, .left = true, .required = true},  // 3
          Label{.row = 9, .col = 33, .text = "Comments:", .attr = kPrompt},
          Entry{.row = 9, .col = 43, .var = MIS.COMMENTS, .left = true},  // 4
          Pass{.row = 9, .col = 63},                                      // 5 last
          Pause{.row = 9, .col = 63},                                     // 6 delete prompt
      }};
  return s;
}

// Up, Tab and Shift-Tab can leave a required field unchecked, so these two options also change how
// the form saves. Tab in field 4 selects 5, where save() sees that no completion pass is running
// and calls complete(). That starts a pass at the lower of 5 and 2, so fields 2 to 4 are all
// checked, and an empty description or phone number stops it before anything is written.
const FormDef kForm{.name = "UPD_MISCNBRS",
                    .file = &MISCNBRS,
                    .screen = miscNumbersScreen,
                    .upKey = true,
                    .tabKey = true};

}  // namespace

void UPD_MISCNBRS() { runForm(kForm); }

}  // namespace quarv
