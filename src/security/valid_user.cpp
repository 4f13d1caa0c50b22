#include "security/valid_user.h"

#include <string>

#include "data/globals.h"
#include "data/log.h"
#include "data/user.h"
#include "services/values/dates.h"
#include "services/values/error.h"

namespace quarv {

int VALID_USER(std::string_view userId, Byte level) {
  USER.clearBuffer();
  USR.USERID = userId;
  if (!USER.GET(USER.BY_USERID)) return 0;  // any failure: no hand-over
  if (USR.LEVEL != level) return 0;
  if (GLO.LOGACCESS == 1) {
    LOGFILE.clearBuffer();
    LOG.ACCESSDATE = static_cast<std::int32_t>(today());
    LOG.ACCESSTIME = static_cast<std::int32_t>(clock());
    LOG.USERID = USR.USERID.view();
    LOG.PROGRAMID = GLO.PROGRAMID.view();
    LOG.ACT = "Transfer";  // the field keeps "Transf"
    LOG.MENUCHOICE = "(User Id) " + USR.USERID.str();
    (void)LOGFILE.ADD();  // the hand-over's log record is not looked at, as at the sign-on
  }
  return 1;
}

}  // namespace quarv
