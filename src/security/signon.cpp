#include "security/signon.h"

#include <algorithm>
#include <optional>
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
#include "services/values/display.h"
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
constexpr int kIdLength = 10, kPasswordLength = 10;
constexpr int kWrongPasswordsAllowed = 10;
constexpr int kSignedOn = 1, kGaveUp = 0;  // what SIGNON returns

// The fields of the screen.
constexpr int kBeforeId = 1, kIdField = 2, kBeforePassword = 3, kPasswordKeys = 4, kCheckField = 5;

// The whole screen: a band of rows 1 to 4 and a window of rows 6 to 18,
// columns 6 to 75, with the title on row 7.
const Screen kSignon{
    .rows = 25,
    .cols = kCols,
    .row = 1,
    .col = 1,
    .attr = 0x07,
    .items = {
        Paint{.row = 1, .col = 1, .rows = 4, .cols = kCols, .attr = 0x3B},
        Box{.row = 1, .col = 1, .rows = 4, .cols = kCols, .line = Line::Double},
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
  (void)LOGFILE.ADD();  // a sign-on record that fails is not looked at
}

void showNotice(const Screen& which) {
  OpenScreen shown(which);
  hideCursor();
  ask();
}

// The characters a password may hold.
bool isPasswordCharacter(int k) { return k >= 32 && k <= 254; }

// One sign-on. The states of signon.h and the steps that run them:
//   asking the id        field 1 (Esc ends), field 2: lookUpId
//   asking the password  field 3: startPassword; field 4: typePassword,
//                        until Enter or field 5: check
//   wrong password       wrongPassword: back to field 3, or the end
//   signed on            signedOn: the password change offered, then the end
class SignOn {
 public:
  SignOn() : scr_(kSignon), password_(kPasswordLength, ' '), wipeTyped_(password_) {}
  int run();

 private:
  void lookUpId();             // asking the id: it was entered
  void startPassword(int k);   // asking the password: input arrives
  void typePassword(int k);    // one key into the cells
  std::optional<int> check();  // the result when the check ends the sign-on
  std::optional<int> wrongPassword();
  int signedOn();
  void clearPassword();

  OpenScreen scr_;
  // The password as typed, one character per position; wiped after every
  // check and when the sign-on ends.
  std::string password_;
  WipeOnExit wipeTyped_;
  int wrong_ = 0;  // wrong passwords over the whole sign-on
  std::string message_;
};

int SignOn::run() {
  typedId.clear();
  typed = 0;
  setLastKey(0);  // a key left from before the screen is not an Esc of the user's
  scr_.show();
  markLine(0);
  for (;;) {
    showMessage(message_);
    scr_.accept();
    const int k = lastKey();
    std::optional<int> result;
    switch (scr_.field()) {
      case kBeforeId:
        if (k == key::Esc) return kGaveUp;
        markLine(kIdRow);
        break;
      case kIdField:
        lookUpId();
        break;
      case kBeforePassword:
        startPassword(k);
        break;
      case kPasswordKeys:  // it has counted its key in `typed`
        if (typed > kPasswordLength) {
          scr_.select(kCheckField);  // the key after the tenth character starts the check
        } else if (k == key::Enter) {
          result = check();
        } else {
          typePassword(k);
        }
        break;
      case kCheckField:
        result = check();
        break;
    }
    if (result) return *result;
  }
}

// An id not on record gives the notice and asks again.
void SignOn::lookUpId() {
  std::string id = typedId.str().substr(0, kIdLength);
  USR.USERID = id;
  if (!USER.GET(USER.BY_USERID)) {  // any failure: not on record, and no way in
    GLO.USERID = id;
    logAttempt("(User Id) " + GLO.USERID.str(), true);
    beep();
    showNotice(kIdNotice);
    typedId.clear();
    scr_.show();
    scr_.select(kIdField);
  } else {
    GLO.USERID = USR.USERID.view();
    logAttempt("(User Id) " + USR.USERID.str(), false);
  }
}

// Esc on nothing typed goes back to the id; any other arrival starts the
// password afresh.
void SignOn::startPassword(int k) {
  int before = typed;
  typed = 0;
  clearPassword();
  blankPasswordCells();
  placeCursor(kPasswordRow, kCellsCol);
  if (k == key::Esc && before == 0) {
    markLine(kIdRow);
    message_ = "Enter User Id";
    scr_.select(kIdField);
  } else {
    message_ = "Enter Password";
    markLine(kPasswordRow);
    scr_.select(kPasswordKeys);
  }
}

void SignOn::typePassword(int k) {
  if (k == key::Backspace || k == key::Left) {
    typed = std::max(typed - 2, 0);
    password_[static_cast<std::size_t>(typed)] = ' ';
    write(kPasswordRow, kCellsCol + 1 + typed, " ", 0x71);
  } else if (isPasswordCharacter(k)) {
    password_[static_cast<std::size_t>(typed - 1)] = static_cast<char>(k);
    write(kPasswordRow, kCellsCol + typed, "*", 0x71);
  } else {
    --typed;
  }
  placePasswordCursor();
}

std::optional<int> SignOn::check() {
  bool right = verifyPassword(password_, USR.PWHASH.view());
  clearPassword();
  GLO.USERID = USR.USERID.view();
  if (!right) return wrongPassword();
  return signedOn();
}

// The 11th wrong password ends the sign-on; before it, the password is
// asked again.
std::optional<int> SignOn::wrongPassword() {
  logAttempt("(User Password)", true);
  beep();
  showNotice(kPasswordNotice);
  if (++wrong_ > kWrongPasswordsAllowed) return kGaveUp;
  beep();
  scr_.select(kBeforePassword);
  return std::nullopt;
}

// Signed on: the password change is offered (F2) before the sign-on ends.
int SignOn::signedOn() {
  GLO.USERLEVEL = USR.LEVEL;
  logAttempt("(User Password)", false);
  showMessage("F2 to change password or ENTER to continue");
  write(kPasswordRow, kMarkerCol, " ", 0xBE);
  hideCursor();
  if (ask() == key::F(2)) {
    GLO.ACTION = action::Change;
    UPDPSWD();
  }
  GLO.USERID = USR.USERID.view();
  GLO.USERLEVEL = USR.LEVEL;
  return kSignedOn;
}

void SignOn::clearPassword() {
  wipe(password_.data(), password_.size());
  password_.assign(kPasswordLength, ' ');
}

}  // namespace

int SIGNON() { return SignOn().run(); }

}  // namespace quarv
