// VALID_USER: the hand-over of a user signed on by the program that
// started this one. The caller has the user id and level from a verified
// hand-over token (services/crypto/handover.h); the user is taken over
// only when USER holds that id with exactly that level. Then, when
// GLO.LOGACCESS is 1, one access-log record is written:
//
//   LOG:USERID      USR:USERID as stored
//   LOG:ACT         "Transf" (the first six characters of "Transfer")
//   LOG:MENUCHOICE  "(User Id) " and USR:USERID
//
// USER must be open; the id is looked up through USR:BY_USERID, which
// ignores case and has no entry for a blank id.
#pragma once

#include <string_view>

#include "services/values/fields.h"

namespace quarv {

// 1 when the user exists with that level (after the log record), else 0
// with nothing written. GLO.USERID and GLO.USERLEVEL are not touched.
int VALID_USER(std::string_view userId, Byte level);

}  // namespace quarv
