#include "security/chklog.h"

#include "data/globals.h"
#include "data/log.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/values/dates.h"
#include "services/values/display.h"
#include "services/values/error.h"

namespace quarv {
namespace {

// The denial notice: the whole screen in light grey on blue, a box of 6
// rows by 50 columns at row 10, column 16 in red on light grey with a
// double frame.
const Screen kDenied{
    .rows = 25,
    .cols = kCols,
    .row = 1,
    .col = 1,
    .attr = 0x17,
    .items = {
        Paint{.row = 10, .col = 16, .rows = 6, .cols = 50, .attr = 0x74},
        Box{.row = 10, .col = 16, .rows = 6, .cols = 50, .line = Line::Double},
        Label{.row = 11, .col = 21, .text = "Sorry, access to this procedure requires"},
        Label{.row = 12, .col = 25, .text = "a higher level of authorization!"},
        Label{.row = 14, .col = 25, .text = "Please press <ENTER> to Continue", .attr = 0x7E},
    }};

}  // namespace

int CHKLOG(std::string_view action) {
  LOGFILE.clearBuffer();
  LOG.ACT = action;
  LOG.USERID = GLO.USERID.view();
  LOG.MENUCHOICE = GLO.MENUCHOICE.view();
  LOG.ACCESSDATE = static_cast<std::int32_t>(today());
  LOG.ACCESSTIME = static_cast<std::int32_t>(clock());
  LOG.PROGRAMID = GLO.PROGRAMID.view();

  if (GLO.CHECKLEVELS == 1 && GLO.NEEDLEVEL > 0 && GLO.USERLEVEL > GLO.NEEDLEVEL) {
    LOG.DENIEDLEVEL = GLO.NEEDLEVEL;
    LOG.DENIED = "DENIED";
    if (GLO.LOGACCESS == 1) (void)LOGFILE.ADD();  // its outcome is not looked at
    DENIEDLEVEL();
    return 1;
  }
  // Only an ADD made here is looked at: an error code left by an earlier
  // operation is not this check's failure.
  if (GLO.LOGACCESS == 1) {
    if (!LOGFILE.ADD()) stopDialogue(ERROR());
  }
  return 0;
}

void DENIEDLEVEL() {
  beep();
  OpenScreen notice(kDenied);
  hideCursor();
  ask();
}

}  // namespace quarv
