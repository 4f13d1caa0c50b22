/*
 * Supplies the question asked when an edit is abandoned and the message for the current record
 * action. ABORTEDITYN_ shows a fixed window and turns the key pressed into a one-letter answer;
 * ACTIONMSG_ only reads GLO.ACTION and returns a text.
 */
#include "forms/edit_prompts.h"

#include "data/globals.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

const Screen& loseChangesWindow() {
  // Built on the first call and reused, so the returned reference stays valid.
  static const Screen s{.rows = 8,
                        .cols = 43,
                        .row = 18,
                        .col = 20,
                        .attr = 0x30,
                        .items = {
                            Box{.rows = 8, .cols = 43, .line = Line::Double},
                            Label{.row = 2, .col = 16, .text = "Lose Changes?", .attr = 0xB0},
                            Label{.row = 4, .col = 4, .text = "Ctrl-Esc", .attr = 0x3F},
                            Label{.row = 4, .col = 16, .text = "Quit (and Lose Changes)"},
                            Label{.row = 5, .col = 4, .text = "Ctrl-Enter", .attr = 0x3F},
                            Label{.row = 5, .col = 16, .text = "Quit after Saving Changes"},
                            Label{.row = 7, .col = 10, .text = "Any other key to continue"},
                        }};
  return s;
}

}  // namespace

std::string ABORTEDITYN_() {
  OpenScreen window(loseChangesWindow());
  hideCursor();
  for (;;) {
    // The caller gets S for save and quit, Y for quit without saving, and N to go on editing;
    // nothing is saved here.
    switch (ask()) {
      case key::CtrlEnter:
        return "S";
      case key::CtrlEsc:
        return "Y";
      case key::Esc:
        // Plain Esc does not count as "any other key": the window stays and the next key is
        // awaited.
        continue;
      default:
        return "N";
    }
  }
}

std::string ACTIONMSG_() {
  switch (GLO.ACTION) {
    case action::Add:
      return "Record will be Added";
    case action::Change:
      return "Record will be Changed";
    case action::Delete:
      return "Press Enter to Delete";
    default:
      return "";
  }
}

}  // namespace quarv
