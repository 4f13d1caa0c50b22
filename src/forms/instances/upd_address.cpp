// UPD_ADDRESS: an outside contact (ADDRESS) with its memo of 8 lines of 75.
//
//   fields  1 first (2, 78)   2..16 the record   17 memo 8 x 75 (15, 4)
//           18 last (15, 79)  19 delete prompt (15, 79)
#include "data/address.h"
#include "forms/form.h"
#include "forms/forms.h"

namespace quarv {
namespace {

// Field 2 has to be the first data field, because form.cpp returns there by that fixed number
// after a duplicate key or a conflict on a change. The end of the screen is found from the count
// instead: 19 fields make 18 the save point and 19 the delete prompt, so an Entry added among the
// data fields shifts both without a change to the form code. The memo covers rows 15 to 22 and
// columns 4 to 78, ending just above the divider at 23 and just left of the closing fields at 79.
const Screen& addressScreen() {
  static const Screen s{
      .rows = 25,
      .cols = 80,
      .attr = 0x07,
      .help = "DIRECT",
      .items = {
          Box{.rows = 25, .cols = 80, .line = Line::Double},
          Divider{.row = 3, .length = 80},
          Divider{.row = 14, .length = 80},
          Divider{.row = 23, .length = 80},
          Label{.row = 2, .col = 4, .text = "VIEW/MODIFY/UPDATE CONTACT INFO"},
          Label{.row = 2, .col = 40, .text = "Action:"},
          Display{.row = 2, .col = 48, .var = actionLine()},
          Label{.row = 14, .col = 29, .text = "Special Information"},
          Label{.row = 24,
                .col = 8,
                .text = "ESC to backspace/exit                  CTRL-ENTER or F10 to update"},
          Pass{.row = 2, .col = 78},  // 1
          Label{.row = 4, .col = 4, .text = "Last name:"},
          Entry{.row = 4, .col = 15, .var = ADD.LAST, .left = true, .required = true},  // 2
          Label{.row = 4, .col = 30, .text = "First Name:"},
          Entry{.row = 4, .col = 41, .var = ADD.FIRST, .left = true},  // 3
          Label{.row = 5, .col = 4, .text = "Company:"},
          Entry{.row = 5, .col = 13, .var = ADD.COMPANY, .left = true, .required = true},  // 4
          Label{.row = 6, .col = 4, .text = "Address line 1:"},
          Entry{.row = 6, .col = 20, .var = ADD.ADDRESS1, .left = true},  // 5
          Label{.row = 7, .col = 4, .text = "Address line 2:"},
          Entry{.row = 7, .col = 20, .var = ADD.ADDRESS2, .left = true},  // 6
          Label{.row = 8, .col = 4, .text = "City:"},
          Entry{.row = 8, .col = 10, .var = ADD.CITY, .left = true},  // 7
          Label{.row = 8, .col = 36, .text = "State/Province:"},
          Entry{.row = 8, .col = 52, .var = ADD.STATE, .left = true},  // 8
          Label{.row = 9, .col = 4, .text = "Country:"},
          Entry{.row = 9, .col = 13, .var = ADD.COUNTRY, .left = true},  // 9
          Label{.row = 9, .col = 36, .text = "Zip or postal code:"},
          Entry{.row = 9, .col = 57, .var = ADD.ZIPCODE, .left = true},  // 10
          Label{.row = 10, .col = 4, .text = "Phone #:"},
          Entry{.row = 10, .col = 13, .var = ADD.PHONE, .left = true},  // 11
          Label{.row = 10, .col = 36, .text = "Ext. or Intl dial code:"},
          Entry{.row = 10, .col = 60, .var = ADD.EXT, .left = true},  // 12
          Label{.row = 11, .col = 4, .text = "Alt #:"},
          Entry{.row = 11, .col = 11, .var = ADD.PHONE2, .left = true},  // 13
          Label{.row = 11, .col = 44, .text = "FAX #:"},
          Entry{.row = 11, .col = 55, .var = ADD.FAX, .left = true},  // 14
          Label{.row = 12, .col = 4, .text = "E-Mail info:"},
          Entry{.row = 12, .col = 17, .var = ADD.EMAIL, .left = true},  // 15
          Label{.row = 13, .col = 4, .text = "General Comment:"},
          Entry{.row = 13, .col = 21, .var = ADD.COMMENT, .left = true},              // 16
          TextBox{.row = 15, .col = 4, .rows = 8, .cols = 75, .memo = ADD.ADDRMEMO},  // 17
          Pass{.row = 15, .col = 79},                                                 // 18 last
          Pause{.row = 15, .col = 79},  // 19 delete prompt
      }};
  return s;
}

// With upKey and tabKey left false, Ctrl-Enter starts its completion pass at the current field
// rather than at field 2: pressed in field 7, it runs from 7 towards 18. For the same reason
// save() does not ask for a further checking pass when field 18 is reached.
const FormDef kForm{.name = "UPD_ADDRESS", .file = &ADDRESS, .screen = addressScreen};

}  // namespace

// A delete skips the data fields: once field 1 passes input on, cycle() selects 19, Enter there
// selects 18, and arriving at 18 runs save().
void UPD_ADDRESS() { runForm(kForm); }

}  // namespace quarv
