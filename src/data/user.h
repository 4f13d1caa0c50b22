// USER.DAT: the users who may sign on.
//
// Record USR:RECORD, 229 bytes: the 101 bytes of the user layout, then the
// password hash.
//   OFFSET  SIZE  FIELD         DESCRIPTION
//        0    10  USR:USERID    user id
//       10    10  USR:PASSWORD  never a password: ten 0xFF bytes (see below)
//       20     1  USR:LEVEL     authorization level, smaller is more authority
//       21    25  USR:INFO1     not used by the program; kept on rewrite
//       46    25  USR:INFO2     not used by the program; kept on rewrite
//       71    30  USR:INFO3     not used by the program; kept on rewrite
//      101   128  USR:PWHASH    Argon2id hash string of the password in
//                               capitals (services/crypto/password.h),
//                               blank-padded; blank: nobody can sign on
//
// No memo.
//
// Keys:
//   USR:BY_USERID  USERID  10 bytes  unique, case folded, blank entries left out
//
// Not created by the program (the administration tool creates it);
// protected by the user-file password.
//
// Passwords are never stored. USR:PASSWORD is kept in the layout, but it
// holds PASSWORD_SEALED, which no typed password can equal (typing gives
// codes 32 to 254), so a comparison with it can only fail. The hash lives
// in USR:PWHASH, in the same record, so that the id, the level and the
// password change together in one write and a pointer names all three.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout USER;
}

inline constexpr std::string_view PASSWORD_SEALED = "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";

struct UsrRecord {
  Text<10> USERID;
  Text<10> PASSWORD;
  Byte LEVEL = 0;
  Text<25> INFO1;
  Text<25> INFO2;
  Text<30> INFO3;
  Text<128> PWHASH;

  static constexpr int RECORD_LENGTH = 229;
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const UsrRecord&) const = default;
};

static_assert(offsetof(UsrRecord, USERID) == 0);
static_assert(offsetof(UsrRecord, PASSWORD) == 10);
static_assert(offsetof(UsrRecord, LEVEL) == 20);
static_assert(offsetof(UsrRecord, INFO1) == 21);
static_assert(offsetof(UsrRecord, INFO2) == 46);
static_assert(offsetof(UsrRecord, INFO3) == 71);
static_assert(offsetof(UsrRecord, PWHASH) == 101);
static_assert(sizeof(UsrRecord) == UsrRecord::RECORD_LENGTH);

extern UsrRecord USR;

struct UserFile : RecordFile {
  UserFile();
  Key BY_USERID{this, 0};
};

extern UserFile USER;

}  // namespace quarv
