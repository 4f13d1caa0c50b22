// The update form behaviour. All five forms of the program run this one
// behaviour over a parameter table of their own (forms/instances/): the
// file whose record buffer and memo the form edits, its screen structure,
// the numbers of its last and confirmation fields and its options.
//
// Calling a form. The caller puts the request into GLO.ACTION (1 add,
// 2 change, 3 delete) and the record into the file's record buffer and
// memo: for an add a blank or pre-filled record with the file's current
// record cleared (GET(0)); for a change or delete the record just read by
// its pointer, which is the file's current record. The form returns with
// GLO.ACTION 0 when it carried the request out, unchanged otherwise; after
// an add or change the buffer holds the record as written and the file's
// POINTER() is that record's.
//
// Screen of a form, in field order:
//   1                 a pass-through field at the right end of the action
//                     line: the entry and exit point
//   2 .. last - 1     the data fields; a file with a memo ends them with a
//                     text box bound to the memo
//   last              a pass-through field after the data fields: arriving
//                     there saves
//   confirm           a pause field at the same place, the screen's last
//                     field, reached only by selection: the delete prompt
// plus, after "Action:", a Display of actionLine(): GLO.MESSAGE centred in
// its 30 characters, or in full a message of the form's own that is longer
// (the 31 characters of "Changed By Another user/station"; the column after
// the message string is the first field's, which has no width).
//
// States of a form:
//   entering    CHKLOG for the form (GLO.LVL_FORM), then for an add or a
//               delete for the action; refused: return, action unchanged
//   editing     add or change: input in the data fields. Ctrl-Enter (F10)
//               starts a completion pass that saves at the last field;
//               Ctrl-Esc (F2), or Esc back to field 1, leaves, asking first
//               (ABORTEDITYN_) when something changed
//   confirming  delete: "Press Enter to Delete"; Enter or Ctrl-Enter
//               deletes, Esc leaves, any other key beeps and counts as a
//               change
//   saving      change: CHKLOG "Update" (refused: the record is read back,
//               the form left with action 2). Change and delete: the record
//               is held, read again and compared with the opening image;
//               changed by another station: its version is shown with
//               "Changed By Another user/station" and becomes the opening
//               image (editing from the first data field; a delete asks
//               again at its prompt). Then ADD, PUT or DELETE; a duplicate key
//               shows "CREATES DUPLICATE KEY" on the action line and keeps
//               the typed values (editing); any other failure goes to
//               CHKERR, which ends the program
// A change whose record has vanished is added anew; a delete whose record
// has vanished ends as carried out, without a delete.
#pragma once

#include <string_view>

#include "services/records/record_file.h"
#include "services/screen/screen.h"
#include "services/values/fields.h"

namespace quarv {

// The form edits the file's record buffer and memo; its last field and
// delete prompt are the screen's last two fields.
struct FormDef {
  std::string_view name;      // the procedure's name, logged by CHKLOG
  RecordFile* file;           // its record buffer and memo are edited
  const Screen& (*screen)();  // the screen structure
  bool confirmLoss = true;    // ask before changes are lost
  bool upKey = false;         // Up keeps the field and moves back
  bool tabKey = false;        // Tab keeps it and moves on, Shift-Tab back
};

void runForm(const FormDef& form);

// The text the action line shows (see above).
Text<31>& actionLine();

}  // namespace quarv
