// SIGNON: the sign-on screen. It asks for a user id and a password,
// checks them against USER, writes one access-log record for every
// attempt (whatever GLO.LOGACCESS holds) and, once the user is signed on,
// offers the password change (F2, updpswd.h).
//
// States:
//   asking the id        input at the user id field; an id not on record
//                        gives the "User Id" notice and asks again, without
//                        limit; Esc ends the sign-on with 0
//   asking the password  one key at a time into ten cells that show '*';
//                        Esc clears what was typed, Esc on nothing typed
//                        goes back to the id; Enter, or the key after the
//                        tenth character, starts the check
//   wrong password       the "Password" notice, two beeps; the count of
//                        wrong passwords runs over the whole sign-on, also
//                        across user ids, and the 11th ends it with 0
//   signed on            GLO.USERID and GLO.USERLEVEL set, return 1
//
// Passwords are compared as Argon2id hashes of the password in capitals
// (services/crypto/password.h), so letters match in any case as they did;
// the typed password lives only in memory that is wiped after each check
// and is never logged or shown. USER and LOG must be open.
#pragma once

namespace quarv {

// 1 when a user signed on, 0 when the user gave up or typed 11 wrong
// passwords.
int SIGNON();

}  // namespace quarv
