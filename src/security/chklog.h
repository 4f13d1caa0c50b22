// Authorization levels and the access log. Every procedure the user
// enters names itself in GLO.MENUCHOICE, puts the level it requires into
// GLO.NEEDLEVEL and calls CHKLOG, which writes one access-log record (LOG)
// and tells whether the user may go on. A smaller level is more
// authority: a check passes when GLO.USERLEVEL is at most GLO.NEEDLEVEL;
// a required level of 0 means no check. The required levels and the two
// switches are initial values of the global variables (data/globals.h):
//
//   GLO.LVL_BROWSE 9   menus, browse lists     GLO.LVL_ADD    6
//   GLO.LVL_FORM   8   update forms            GLO.LVL_CHANGE 6
//   GLO.LVL_REPORT 7   reports                 GLO.LVL_DELETE 6
//   GLO.CHECKLEVELS 1  levels are compared     GLO.LOGACCESS  1  records are written
#pragma once

#include <string_view>

namespace quarv {

// 1 when the check refused the user (after the denial notice), 0 when
// the caller may go on. action: "Add", "Update", "Delete" or blank (its
// first 6 characters are logged). A record that cannot be added after an
// allowed check stops with the stop dialogue; going on from it goes on
// without the record.
int CHKLOG(std::string_view action = "");

// The denial notice: a beep, the notice over the whole screen, one key;
// the screen it covered comes back.
void DENIEDLEVEL();

}  // namespace quarv
