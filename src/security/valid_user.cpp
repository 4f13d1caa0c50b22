/*
 * Accepts a user id only when USER holds it with the exact level given, and leaves the record
 * found in USR; the access-log write does not affect the answer.
 */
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
  USER.GET(USER.BY_USERID);
  if (ERRORCODE() != 0) return 0;
  // Equality, not rank: a level with more authority is refused too.
  if (USR.LEVEL != level) return 0;
  if (GLO.LOGACCESS == 1) {
    LOGFILE.clearBuffer();
    LOG.ACCESSDATE = static_cast<std::int32_t>(today());
    LOG.ACCESSTIME = static_cast<std::int32_t>(clock());
    LOG.USERID = USR.USERID.view();
    LOG.PROGRAMID = GLO.PROGRAMID.view();
    LOG.ACT = "Transfer";  // the field keeps "Transf"
    LOG.MENUCHOICE = "(User Id) " + USR.USERID.str();
    LOGFILE.ADD();
  }
  return 1;
}

}  // namespace quarv
