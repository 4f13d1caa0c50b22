// UPDPSWD: the password change offered right after a sign-on. A small
// window with one masked field; saving writes the user's USER record
// under a hold, after checking that nobody changed it since the window
// opened (USER is shared with other stations and with quarvadm).
//
// On entry the USER buffer holds the signed-on user's record, which is
// the file's current record, and GLO.ACTION is 2. Afterwards GLO.ACTION is
// 0 when a record was written and still 2 when the user gave up; the
// buffer holds the record as the file has it.
//
// The field never shows a character of a password. At opening it shows
// ten '*' whatever the stored password is (only its hash is kept, so its
// length is not known); the first character typed clears the field.
// Saving with the ten placeholder characters untouched keeps the stored
// password; anything else, blanks included, becomes the new password:
// what the field holds without the placeholder characters that editing
// left in it (they cannot be typed), leading blanks dropped, stored as its
// hash.
//
// States: editing (the field and the pause field), saving, written
// (return, GLO.ACTION 0), given up (return, GLO.ACTION 2), conflict (the
// message "CHANGED BY ANOTHER STATION", the file's version taken as the
// new starting point, back to editing).
#pragma once

namespace quarv {

void UPDPSWD();

}  // namespace quarv
