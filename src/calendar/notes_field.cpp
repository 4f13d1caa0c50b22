// NOTES_FIELD: the free-text notes of the day in the APPTS buffer, an
// 18 by 70 text box over APP.COMMENTS, edited in overwrite mode. The notes
// reach the file only when the day screen saves the day.
#include "calendar/calendar.h"
#include "data/appts.h"
#include "services/screen/open_screen.h"
#include "services/values/display.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

const Screen kNotes{.attr = 0x1F,
                    .help = "NOTES",
                    .items = {
                        Box{.rows = kRows, .cols = kCols},
                        Divider{.row = 23, .length = kCols},
                        Label{.row = 2, .col = 33, .text = "NOTES/COMMENTS:"},
                        TextBox{.row = 4,
                                .col = 5,
                                .rows = 18,
                                .cols = 70,
                                .memo = APP.COMMENTS,
                                .attr = 0x1E,
                                .overwrite = true},  // 1
                        Label{.row = 24, .col = 13, .text = "F10"},
                        Label{.row = 24, .col = 16, .text = " to SAVE"},
                        Label{.row = 24, .col = 57, .text = "ESC"},
                        Label{.row = 24, .col = 60, .text = " to Quit"},
                        Paint{.row = 24, .col = 57, .rows = 1, .cols = 10, .attr = 0x1E},
                    }};

constexpr int kBox = 1;

}  // namespace

void NOTES_FIELD() {
  OpenScreen scr(kNotes);
  for (;;) {
    clearAlerts();
    alert(key::Esc);
    alert(key::CtrlEnter);
    scr.accept();
    // A completed box has stored its text already; input stays in it.
    if (lastKey() == key::Esc) return;
    if (lastKey() == key::CtrlEnter) {
      scr.take(kBox);
      return;
    }
  }
}

}  // namespace quarv
