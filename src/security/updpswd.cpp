#include "security/updpswd.h"

#include <stdexcept>
#include <string>

#include "data/globals.h"
#include "data/user.h"
#include "services/crypto/password.h"
#include "services/crypto/secure.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// What the masked field holds. At opening: the placeholder, ten bytes that
// cannot be typed (typing gives codes 32 to 254), so that the field shows
// ten '*' and a save that still finds one of them keeps the password.
Text<10> newPassword;
constexpr char kPlaceholder = '\xFF';

// 9 rows by 44 columns, centred: a frame over the first 43 columns and 8
// rows, a shadow in the last column and row.
const Screen kWindow{
    .rows = 9,
    .cols = 44,
    .row = 9,
    .col = 19,
    .attr = 0x31,
    .items = {
        Box{.rows = 8, .cols = 43, .line = Line::Double},
        Paint{.row = 1, .col = 44, .rows = 9, .cols = 1, .attr = 0x08},
        Paint{.row = 9, .col = 1, .rows = 1, .cols = 44, .attr = 0x08},
        Label{.row = 2, .col = 15, .text = "Update", .attr = 0x3E},
        Label{.row = 2, .col = 22, .text = "Password", .attr = 0x3E},
        Divider{.row = 3, .col = 1, .length = 43, .line = Line::Single},
        Label{.row = 6, .col = 6, .text = "Enter your New Password:"},
        Pass{.row = 6, .col = 30},  // 1
        Entry{.row = 6,
              .col = 30,
              .var = newPassword,
              .format = Format::text(10),
              .attr = 0x3F,
              .left = true,
              .masked = true},                                                          // 2
        Pause{.row = 7, .col = 10, .text = " Press <ENTER> to accept ", .attr = 0x3E},  // 3
        Pass{.row = 7, .col = 10},                                                      // 4: saves
        Pause{.row = 7, .col = 10},  // 5: confirms a delete; never selected here
    }};

constexpr int kPasswordField = 2, kPauseField = 3, kSaveField = 4;

void showAction() { write(4, 8, centre(GLO.MESSAGE.str(), 30), 0x39); }

void resetField() {
  wipe(newPassword.bytes.data(), newPassword.size());
  newPassword.bytes.fill(kPlaceholder);
}

// The ten placeholder bytes as they were put there: nothing was typed.
bool untouched(const Text<10>& field) {
  return field.view().find_first_not_of(kPlaceholder) == std::string_view::npos;
}

// The new password: what the field holds without the placeholder bytes
// that editing left in it (they cannot have been typed), leading blanks
// dropped.
std::string typedPassword(const Text<10>& field) {
  std::string typed;
  typed.reserve(field.size());
  for (char c : field.view())
    if (c != kPlaceholder) typed += c;
  std::string out = left(typed);
  wipe(typed);
  return out;
}

// The save of the window: true when the record is written.
class Save {
 public:
  Save(OpenScreen& scr, UsrRecord& copy, long& pointer)
      : scr_(scr), copy_(copy), pointer_(pointer) {}

  bool operator()() {
    // The hash is made before the hold: it takes a noticeable moment, and
    // the hold keeps every other station out of USER meanwhile.
    bool keep = untouched(newPassword);
    std::string hash;
    WipeOnExit wipeHash(hash);
    if (!keep) {
      std::string typed = typedPassword(newPassword);
      WipeOnExit wipeTyped(typed);
      try {
        hash = hashPassword(typed);
      } catch (const std::runtime_error&) {
        stopDialogue(errorText(8));  // the hash needs its memory
        scr_.select(kPasswordField);
        return false;
      }
    }

    if (!USER.HOLD()) return failed();
    const Status read = USER.GET(pointer_);
    if (read.is(err::RecordNotFound)) {
      // The user was removed meanwhile: adding the record again would
      // bring back a revoked account, so nothing is written.
      USR = copy_;
      return askAgain(read.text());
    }
    if (!read) return failed();
    if (USR.RECORD() != copy_.RECORD()) {
      copy_ = USR;  // the other station's record is the one shown now
      return askAgain("CHANGED BY ANOTHER STATION");
    }

    USR.PASSWORD = PASSWORD_SEALED;
    if (!keep) USR.PWHASH = hash;
    const Status written = USER.PUT();
    if (written.is(err::DuplicateKey)) {
      GLO.MESSAGE = written.text();
      scr_.select(kPasswordField);
      (void)USER.RELEASE();  // the PUT ended the hold already; this only makes sure
      return false;
    }
    if (!written) return failed();
    copy_ = USR;
    GLO.ACTION = action::Done;
    return true;
  }

 private:
  // The record in the file is not the one the window opened: the message
  // on the action line, the field asks again, nothing written.
  bool askAgain(const std::string& message) {
    GLO.MESSAGE = message;
    scr_.select(kPasswordField);
    beep();
    (void)USER.RELEASE();  // a hold writes nothing: its end cannot lose anything
    resetField();
    scr_.show();
    return false;
  }

  // Any other failure: the stop dialogue; going on from it goes back to
  // the field with nothing written.
  bool failed() {
    std::string text = ERROR();
    (void)USER.RELEASE();  // as in askAgain; the failure told is the one before
    USR = copy_;
    stopDialogue(text);
    scr_.select(kPasswordField);
    return false;
  }

  OpenScreen& scr_;
  UsrRecord& copy_;
  long& pointer_;
};

}  // namespace

void UPDPSWD() {
  OpenScreen scr(kWindow);
  hideCursor();
  UsrRecord copy = USR;
  long pointer = USER.POINTER();
  resetField();
  GLO.MESSAGE = "Record will be Changed";
  scr.show();
  Save save(scr, copy, pointer);
  // Whatever way the window is left, no typed password stays behind in
  // the field's variable or in the screen's copy of it.
  struct Wipe {
    OpenScreen& scr;
    ~Wipe() {
      resetField();
      scr.erase(kPasswordField);
    }
  } wipeOnReturn{scr};

  for (;;) {
    showAction();
    clearAlerts();
    alert(key::CtrlEnter);
    alert(key::CtrlEsc);
    scr.accept();
    GLO.MESSAGE = "Record will be Changed";
    int k = lastKey();
    if (k == key::CtrlEsc) return;
    if (k == key::CtrlEnter) {
      // Every field as if completed, then the save.
      scr.take();
      if (save()) return;
      continue;
    }
    switch (scr.field()) {
      case 1:
        if (k == key::Esc) return;
        break;
      case kPauseField:
        if (k == key::Enter) {
          scr.select(kSaveField);
        } else {
          beep();
          scr.select(kPauseField);
        }
        break;
      case kSaveField:
        if (save()) return;
        break;
      default:
        break;
    }
  }
}

}  // namespace quarv
