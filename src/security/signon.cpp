#include "security/signon.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/globals.h"
#include "data/log.h"
#include "data/user.h"
#include "security/updpswd.h"
#include "services/crypto/password.h"
#include "services/crypto/secure.h"
#include "services/screen/console.h"
#include "services/screen/cp437.h"
#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// Sign-on state kept in the screen's variables.
Text<32> typedId;  // the user id as typed; its first 10 characters count
int typed = 0;     // password characters typed, 0 .. 11 (grows with every key)

constexpr int kIdRow = 10, kPasswordRow = 12, kMarkerCol = 49;
constexpr int kCellsCol = 50;  // cell k of the password is at column 50 + k
constexpr int kPasswordLength = 10;

// The whole screen: a band of rows 1 to 4 and a window of rows 6 to 18,
// columns 6 to 75, with the title on row 7.
const Screen kSignon{
    .rows = 25,
    .cols = 80,
    .row = 1,
    .col = 1,
    .attr = 0x07,
    .items = {
        Paint{.row = 1, .col = 1, .rows = 4, .cols = 80, .attr = 0x3B},
        Box{.row = 1, .col = 1, .rows = 4, .cols = 80, .line = Line::Double},
        Paint{.row = 6, .col = 6, .rows = 13, .cols = 70, .attr = 0x31},
        Box{.row = 6, .col = 6, .rows = 13, .cols = 70, .line = Line::Double},
        Divider{.row = 8, .col = 6, .length = 70},
        Paint{.row = 7, .col = 7, .rows = 1, .cols = 68, .attr = 0x3B},
        Label{.row = 7, .col = 21, .text = "MARROWGATE APPLICATION SECURITY CONTROL", .attr = 0x3E},
        Label{.row = kIdRow, .col = 23, .text = "Please Enter your User Id:"},
        Label{.row = kPasswordRow, .col = 22, .text = "Please Enter your Password:"},
        Paint{.row = kPasswordRow, .col = kCellsCol + 1, .rows = 1, .cols = 10, .attr = 0x71},
        Label{.row = 17, .col = 66, .text = "ESC ", .attr = 0x3E},
        Label{.row = 17, .col = 70, .text = "Quit"}, Pass{.row = kIdRow, .col = kMarkerCol},  // 1
        Entry{.row = kIdRow,
              .col = 50,
              .var = typedId,
              .format = Format::text(10),
              .attr = 0x3F},                                               // 2
        Pass{.row = kPasswordRow, .col = kMarkerCol},                      // 3
        Keystroke{.row = kPasswordRow, .col = kCellsCol, .index = typed},  // 4
        Pass{.row = kPasswordRow, .col = kCellsCol},                       // 5
    }};

// The two notices under the window: "Sorry, this <what> is not on record."
Screen notice(int col, std::string_view what, int whatCol) {
  return Screen{.rows = 5,
                .cols = 50,
                .row = 19,
                .col = 16,
                .attr = 0x74,
                .items = {
                    Box{.rows = 5, .cols = 50, .line = Line::Double},
                    Label{.row = 2, .col = col, .text = "Sorry, this"},
                    Label{.row = 2, .col = whatCol, .text = std::string(what), .attr = 0x7E},
                    Label{.row = 2, .col = 29, .text = "is not on record."},
                    Label{.row = 4, .col = 14, .text = "Press a Key to continue.", .attr = 0x7E},
                }};
}
const Screen kIdNotice = notice(7, "User Id", 20);
const Screen kPasswordNotice = notice(6, "Password", 19);

void showMessage(std::string_view text) { write(15, 18, centre(text, 46), 0x3E); }

// The blinking marker (a small right-pointing triangle) on the line that
// takes input; 0 blanks both.
void markLine(int row) {
  write(kIdRow, kMarkerCol, row == kIdRow ? "\x10" : " ", 0xBE);
  write(kPasswordRow, kMarkerCol, row == kPasswordRow ? "\x10" : " ", 0xBE);
}

void blankPasswordCells() {
  write(kPasswordRow, kCellsCol, " ", 0x31);
  write(kPasswordRow, kCellsCol + 1, std::string(kPasswordLength, ' '), 0x71);
  write(kPasswordRow, kCellsCol + 1 + kPasswordLength, " ", 0x31);
}

void placePasswordCursor() {
  placeCursor(kPasswordRow, typed == 0 ? kCellsCol : kCellsCol + 1 + typed);
}

// One record of the sign-on, written whatever GLO.LOGACCESS holds; its
// outcome is not looked at. LOG:USERID is GLO.USERID.
void logAttempt(const std::string& menuChoice, bool denied) {
  GLO.LOGACT = "LogON";
  GLO.MENUCHOICE = menuChoice;
  LOGFILE.clearBuffer();
  LOG.ACCESSDATE = static_cast<std::int32_t>(today());
  LOG.ACCESSTIME = static_cast<std::int32_t>(clock());
  LOG.USERID = GLO.USERID.view();
  LOG.ACT = GLO.LOGACT.view();
  LOG.PROGRAMID = GLO.PROGRAMID.view();
  LOG.MENUCHOICE = GLO.MENUCHOICE.view();
  if (denied) LOG.DENIED = "DENIED";
  LOGFILE.ADD();
}

void showNotice(const Screen& which) {
  OpenScreen shown(which);
  hideCursor();
  ask();
}

}  // namespace

int SIGNON() {
  OpenScreen scr(kSignon);
  // The password as typed, one character per position; wiped after every
  // check and when the sign-on ends.
  std::string password(kPasswordLength, ' ');
  WipeOnExit wipeTyped(password);
  auto clearPassword = [&] {
    wipe(password.data(), password.size());
    password.assign(kPasswordLength, ' ');
  };

  typedId.clear();
  typed = 0;
  int wrong = 0;
  std::string message;
  setLastKey(0);  // a key left from before the screen is not an Esc of the user's
  scr.show();
  markLine(0);

  // The check of the typed password: 1 signed on, 0 given up, -1 go on.
  auto check = [&]() -> int {
    bool right = verifyPassword(password, USR.PWHASH.view());
    clearPassword();
    GLO.USERID = USR.USERID.view();
    if (!right) {
      logAttempt("(User Password)", true);
      beep();
      showNotice(kPasswordNotice);
      if (++wrong > 10) return 0;
      beep();
      scr.select(3);
      return -1;
    }
    GLO.USERLEVEL = USR.LEVEL;
    logAttempt("(User Password)", false);
    showMessage("F2 to change password or ENTER to continue");
    write(kPasswordRow, kMarkerCol, " ", 0xBE);
    hideCursor();
    if (ask() == key::F(2)) {
      GLO.ACTION = 2;
      UPDPSWD();
    }
    GLO.USERID = USR.USERID.view();
    GLO.USERLEVEL = USR.LEVEL;
    return 1;
  };

  for (;;) {
    showMessage(message);
    scr.accept();
    int k = lastKey();
    int result = -1;
    switch (scr.field()) {
      case 1:  // before the user id
        if (k == key::Esc) return 0;
        markLine(kIdRow);
        break;
      case 2: {  // a user id was entered
        std::string id = typedId.str().substr(0, 10);
        USR.USERID = id;
        USER.GET(USER.BY_USERID);
        if (ERRORCODE() != 0) {
          GLO.USERID = id;
          logAttempt("(User Id) " + GLO.USERID.str(), true);
          beep();
          OpenScreen shown(kIdNotice);
          hideCursor();
          ask();
          typedId.clear();
          scr.show();
          scr.select(2);
        } else {
          GLO.USERID = USR.USERID.view();
          logAttempt("(User Id) " + USR.USERID.str(), false);
        }
        break;
      }
      case 3: {  // input arrives at the password
        int before = typed;
        typed = 0;
        clearPassword();
        blankPasswordCells();
        placeCursor(kPasswordRow, kCellsCol);
        if (k == key::Esc && before == 0) {
          markLine(kIdRow);
          message = "Enter User Id";
          scr.select(2);
        } else {
          message = "Enter Password";
          markLine(kPasswordRow);
          scr.select(4);
        }
        break;
      }
      case 4:  // one key of the password; it has counted itself in `typed`
        if (typed > kPasswordLength) {
          scr.select(5);  // the key after the tenth character starts the check
          break;
        }
        if (k == key::Enter) {
          result = check();
          break;
        }
        if (k == key::Backspace || k == key::Left) {
          typed = std::max(typed - 2, 0);
          password[typed] = ' ';
          write(kPasswordRow, kCellsCol + 1 + typed, " ", 0x71);
        } else if (k >= 32 && k <= 254) {
          password[typed - 1] = static_cast<char>(k);
          write(kPasswordRow, kCellsCol + typed, "*", 0x71);
        } else {
          --typed;
        }
        placePasswordCursor();
        break;
      case 5:
        result = check();
        break;
    }
    if (result >= 0) return result;
  }
}

}  // namespace quarv
