// The two prompts every update form uses.
//
// ABORTEDITYN_ asks what to do with unsaved changes when the user leaves a
// form: a window of 8 rows by 43 columns at display row 18, column 20,
// black on cyan, over the form. It waits for single keys:
//
//   key                         answer
//   Ctrl-Enter (F10 too)        "S"  save the changes first
//   Ctrl-Esc (F2 too)           "Y"  leave and lose the changes
//   Esc (F9 too)                ignored: the window stays
//   any other key               "N"  go back to the field
//
// The window closes before it answers; the key is the last key.
//
// ACTIONMSG_ is the text of a form's action line for GLO.ACTION: 1 "Record
// will be Added", 2 "Record will be Changed", 3 "Press Enter to Delete";
// empty for any other value.
#pragma once

#include <string>

namespace quarv {

std::string ABORTEDITYN_();
std::string ACTIONMSG_();

}  // namespace quarv
