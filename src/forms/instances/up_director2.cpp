// UP_DIRECTOR2 and UP_DIRECTORY: a staff directory record (DIRECT) with its
// memo. The two are one form; only the name they log under differs.
//
//   fields  1 first (4, 49)   2..9 the record   10 memo 7 x 47 (11, 11)
//           11 last (11, 58)  12 delete prompt (11, 58)
#include "data/direct.h"
#include "forms/form.h"
#include "forms/forms.h"

namespace quarv {
namespace {

constexpr int kField = 0x1E, kChoiceText = 0x1A;

// Fields are numbered by the order of the Pass, Entry, Choice, TextBox and Pause items; the other
// items take no number. partsOf() derives the last field and the delete prompt from the field
// count, here 12, giving 11 and 12, so the closing Pass and Pause must stay the final two fields
// in this order. The positions interlock too: the action text starts at column 19 and its 30
// characters end at 48, just before field 1 at 49. The memo fills rows 11 to 17, above the divider
// at 18, and columns 11 to 57, so field 11 sits at 58.
const Screen& directoryScreen() {
  static const Screen s{
      .rows = 20,
      .cols = 60,
      .attr = 0x1F,
      .help = "DIRECT",
      .items = {
          Box{.rows = 20, .cols = 60, .line = Line::Double},
          Divider{.row = 3, .length = 60},
          Divider{.row = 5, .length = 60},
          Divider{.row = 18, .length = 60},
          Label{.row = 2, .col = 13, .text = "VIEW/MODIFY/UPDATE DIRECTORY DATABASE"},
          Label{.row = 4, .col = 11, .text = "Action:"},
          Display{.row = 4, .col = 19, .var = actionLine()},
          Paint{.row = 19, .col = 5, .cols = 5, .attr = 0x1E},
          Paint{.row = 19, .col = 30, .cols = 18, .attr = 0x1E},
          Label{.row = 19, .col = 6, .text = "ESC"},
          Label{.row = 19, .col = 10, .text = "to backspace/exit"},
          Label{.row = 19, .col = 30, .text = "CTRL-ENTER or F10"},
          Label{.row = 19, .col = 48, .text = "to update"},
          Pass{.row = 4, .col = 49},  // 1
          Label{.row = 6, .col = 6, .text = "Last name:"},
          Entry{.row = 6,
                .col = 17,
                .var = DIR.LASTNAME,
                .attr = kField,
                .left = true,
                .required = true},  // 2
          Label{.row = 6, .col = 31, .text = "First name: "},
          Entry{.row = 6, .col = 43, .var = DIR.FIRSTNAM, .attr = kField, .left = true},  // 3
          Label{.row = 7, .col = 6, .text = "Department: "},
          Entry{.row = 7, .col = 18, .var = DIR.ORGCODE, .attr = kField, .left = true},  // 4
          Label{.row = 7, .col = 33, .text = "Phone #:"},
          Entry{.row = 7, .col = 42, .var = DIR.EXT, .attr = kField},  // 5
          Label{.row = 8, .col = 6, .text = "Alternate phone #: "},
          Entry{.row = 8, .col = 25, .var = DIR.ALTEXT, .attr = kField, .left = true},  // 6
          Label{.row = 9, .col = 6, .text = "Location:"},
          Entry{.row = 9, .col = 16, .var = DIR.LOCCODE, .attr = kField, .left = true},  // 7
          Label{.row = 9, .col = 32, .text = "Look for memo:"},
          Choice{.row = 9,
                 .col = 47,
                 .var = DIR.COMMENT,
                 .attr = kField,
                 .texts = {{9, 49, "N"}, {9, 51, "Y"}},
                 .textAttr = kChoiceText},  // 8
          Label{.row = 10, .col = 6, .text = "Employment status:"},
          Choice{.row = 10,
                 .col = 24,
                 .var = DIR.EMPSTAT,
                 .attr = kField,
                 .texts =
                     {{10, 31, "ACTIVE"}, {10, 38, "LEAVE"}, {10, 44, "FORMER"}, {10, 51, "OTHER"}},
                 .textAttr = kChoiceText},  // 9
          Label{.row = 11, .col = 6, .text = "Memo:"},
          TextBox{
              .row = 11, .col = 11, .rows = 7, .cols = 47, .memo = DIR.MEMO, .attr = kField},  // 10
          Pass{.row = 11, .col = 58},   // 11 last
          Pause{.row = 11, .col = 58},  // 12 delete prompt
      }};
  // The static is built on the first call and outlives it, so the reference stays valid and both
  // directory forms share one structure.
  return s;
}

// The options left out keep their defaults: leaving with changes asks first, and Up, Tab and
// Shift-Tab get no handling from the form. The name is held as a view, not copied, so the caller's
// text must last as long as the form runs; the literals below do.
FormDef directoryForm(std::string_view name) {
  return {.name = name, .file = &DIRECT, .screen = directoryScreen};
}

}  // namespace

// GLO.ACTION must already hold 1, 2 or 3, otherwise runForm() returns before it opens the screen.
void UP_DIRECTOR2() { runForm(directoryForm("UP_DIRECTOR2")); }
void UP_DIRECTORY() { runForm(directoryForm("UP_DIRECTORY")); }

}  // namespace quarv
