// The update form behaviour (form.h): entry with its level checks, the
// input loop around ACCEPT, and the save step with its check against
// changes made by another station.
#include "forms/form.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "data/globals.h"
#include "errors/chkerr.h"
#include "extensions/keyboard_stuffing.h"
#include "forms/edit_prompts.h"
#include "security/chklog.h"
#include "services/records/memory_table.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {

Text<31>& actionLine() {
  static Text<31> line;
  return line;
}

namespace {

constexpr int kFirstField = 1;
constexpr int kFirstDataField = 2;
constexpr int kMessageWidth = 30;
constexpr const char* kChangedByAnother = "Changed By Another user/station";

enum class Then { Cycle, Leave };

// What the form's table leaves to the engine: the file's buffers, and the
// last two fields of the screen (form.h).
struct FormParts : FormDef {
  char* record;
  char* memo;
  int lastField;
  int confirmField;
};

FormParts partsOf(const FormDef& def, const OpenScreen& scr) {
  return {def, def.file->record(), def.file->memo(), scr.fields() - 1, scr.fields()};
}

class FormRun {
 public:
  FormRun(const FormDef& def, OpenScreen& scr)
      : def_(partsOf(def, scr)),
        scr_(scr),
        recordLength_(static_cast<std::size_t>(def.file->layout().recordLength)),
        memoSize_(def_.memo ? static_cast<std::size_t>(def.file->layout().memoSize()) : 0),
        image_(recordLength_ + memoSize_, ' '),
        images_(image_) {}

  void run();

 private:
  Then cycle();
  Then leaveOrAsk();
  void complete();
  Then save();
  // The steps of save(), in their order.
  enum class InFile { AsOpened, Vanished, ChangedByAnother };
  bool fieldsLeftUnchecked() const;
  bool changeRefused();
  InFile compareWithFile();
  Then write();
  void endPass();
  void message(std::string_view text);
  void showMessage();

  // The record and memo into the entry buffer, and back.
  void capture();
  void restore();
  bool sameAsBuffer() const;

  const FormParts def_;
  OpenScreen& scr_;
  std::size_t recordLength_, memoSize_;
  // The image table: entries are copies of the record followed by its
  // memo. Entry 1 is the record as the form opened it (replaced after a
  // conflict); entry 2 holds the edited record while the form saves it.
  std::string image_;  // its entry buffer
  MemoryTable<std::string> images_;
  int savedAction_ = 0;
  int writeOp_ = 0;  // the write: action::Add ADD, Change PUT, Delete DELETE
  long pointer_ = 0;
  bool changed_ = false;
  std::string fullMessage_;  // the last message the form set, uncut
};

void FormRun::capture() {
  std::memcpy(image_.data(), def_.record, recordLength_);
  if (memoSize_) std::memcpy(image_.data() + recordLength_, def_.memo, memoSize_);
}

void FormRun::restore() {
  std::memcpy(def_.record, image_.data(), recordLength_);
  if (memoSize_) std::memcpy(def_.memo, image_.data() + recordLength_, memoSize_);
}

bool FormRun::sameAsBuffer() const {
  const char* image = image_.data();
  return std::memcmp(def_.record, image, recordLength_) == 0 &&
         (memoSize_ == 0 || std::memcmp(def_.memo, image + recordLength_, memoSize_) == 0);
}

void FormRun::message(std::string_view text) {
  GLO.MESSAGE = text;
  fullMessage_ = text;
}

// The action line shows GLO.MESSAGE centred, or the form's own longer
// message in full while GLO.MESSAGE still holds its first 30 characters.
void FormRun::showMessage() {
  GLO.MESSAGE = centre(GLO.MESSAGE.view(), kMessageWidth);
  bool uncut = fullMessage_.size() > static_cast<std::size_t>(kMessageWidth) &&
               GLO.MESSAGE.view() == std::string_view(fullMessage_).substr(0, kMessageWidth);
  actionLine() = uncut ? std::string_view(fullMessage_) : GLO.MESSAGE.view();
  scr_.showDisplays();
}

void FormRun::run() {
  capture();
  CHKERR(images_.insert(1));
  writeOp_ = GLO.ACTION;
  scr_.show();
  pointer_ = GLO.ACTION == action::Add ? 0 : def_.file->POINTER();
  savedAction_ = GLO.ACTION;
  fullMessage_ = GLO.MESSAGE.str();
  // The key that opened the form (Enter, F10, Esc ...) belongs to the list
  // that called it: the first field must not take it for its own.
  CLRKCD();

  while (cycle() == Then::Cycle) {
  }
  message("");
  images_.free();
}

Then FormRun::cycle() {
  GLO.ACTION = static_cast<std::int16_t>(savedAction_);

  // While a completion pass moves forward the action line is left alone,
  // so that it does not flicker field by field.
  bool passMovingOn =
      scr_.field() > kFirstField && lastKey() == 0 && scr_.selected() > scr_.field();
  if (passMovingOn) {
    GLO.MESSAGE = centre(GLO.MESSAGE.view(), kMessageWidth);
  } else {
    showMessage();
  }

  clearAlerts();
  alert(key::CtrlEnter);
  alert(key::CtrlEsc);
  if (def_.upKey) alert(key::Up);
  if (def_.tabKey) alert(key::Tab), alert(key::ShiftTab);

  scr_.accept();
  if (scr_.changed()) changed_ = true;
  const int field = scr_.field();
  const int k = lastKey();

  // A pass-through field takes no key: the last key there was pressed
  // before (F10 in the list that opened the form), so it commands nothing.
  const bool tookInput = field != kFirstField && field != def_.lastField;
  if (tookInput) {
    const bool back = (k == key::Up && def_.upKey) || (k == key::ShiftTab && def_.tabKey);
    if (k == key::CtrlEsc) return leaveOrAsk();
    if (back && field != def_.confirmField) {
      scr_.take(field);
      scr_.select(field - 1);
      CLRKCD();  // field 1 passes input straight on; the key must not act twice
      return Then::Cycle;
    }
    if (k == key::Tab && def_.tabKey && field != def_.confirmField) {
      scr_.take(field);
      scr_.select(field + 1);
    }
    if (k == key::CtrlEnter && field != def_.confirmField) {
      complete();
      return Then::Cycle;
    }
  }

  message(ACTIONMSG_());

  if (field == kFirstField) {
    if (k == key::Esc) return leaveOrAsk();
    if (savedAction_ == action::Delete) scr_.select(def_.confirmField);
  } else if (field == def_.lastField) {
    return save();
  } else if (field == def_.confirmField) {
    if (k == key::Enter || k == key::CtrlEnter) {
      scr_.select(def_.lastField);
    } else {
      beep();
      scr_.select(def_.confirmField);
    }
  }
  return Then::Cycle;
}

// Ctrl-Esc, or Esc back at the first field.
Then FormRun::leaveOrAsk() {
  if (!def_.confirmLoss || !changed_) return Then::Leave;
  std::string answer = ABORTEDITYN_();
  if (answer == "Y") return Then::Leave;
  if (answer == "S") {
    complete();
    return Then::Cycle;
  }
  // Back to the field: input there goes on where it was.
  if (scr_.selected() != scr_.field()) scr_.select(scr_.field());
  return Then::Cycle;
}

// What Ctrl-Enter does in a data field: every field is taken and a
// completion pass runs through the rest of the screen to the last field,
// stopping at a required field that is empty.
void FormRun::complete() {
  if (savedAction_ == action::Delete) {
    // A delete edits nothing: saving it is confirming it.
    scr_.select(def_.lastField);
    return;
  }
  scr_.take();
  int from = std::max(scr_.field(), kFirstField);
  // Fields left with Tab, Up or Shift-Tab were not checked on the way out;
  // the pass checks them all.
  if (def_.tabKey || def_.upKey) from = std::min(from, kFirstDataField);
  scr_.select(from);
  scr_.select();
}

// A completion pass goes on through select(n); a form that stops to let
// the user correct something ends the pass first.
void FormRun::endPass() { scr_.endPass(); }

// The save step, in its order: fields that were left unchecked are checked
// first; a change needs the right to change; a change or delete is checked
// against the record in the file; then the record is written.
Then FormRun::save() {
  if (fieldsLeftUnchecked()) {
    complete();
    return Then::Cycle;
  }
  if (savedAction_ == action::Change && changeRefused()) return Then::Leave;
  if (savedAction_ == action::Change || savedAction_ == action::Delete) {
    switch (compareWithFile()) {
      case InFile::ChangedByAnother:
        return Then::Cycle;
      case InFile::Vanished:
        if (savedAction_ == action::Delete) {
          // Nothing left to delete: the request is carried out.
          capture();
          GLO.ACTION = action::Done;
          return Then::Leave;
        }
        writeOp_ = action::Add;  // a change is written anew
        break;
      case InFile::AsOpened:
        break;
    }
  }
  return write();
}

// Where fields can be left unchecked, an add or change reaches the last
// field only through a pass that checked them. A delete edits nothing and
// starts no pass (complete() only selects the last field again).
bool FormRun::fieldsLeftUnchecked() const {
  return (def_.tabKey || def_.upKey) && savedAction_ != action::Delete && !scr_.completing();
}

// The right to change is checked when a change is saved; refused, the
// edits are dropped and the caller sees the file's record.
bool FormRun::changeRefused() {
  GLO.NEEDLEVEL = GLO.NEED_CHANGE;
  if (CHKLOG(GLO.LOGACT.str()) != 1) return false;
  // Gone meanwhile, the buffer keeps what it had, as a GET leaves it.
  const Status read = def_.file->GET(pointer_);
  if (!read.is(err::RecordNotFound)) CHKERR(read);
  return true;
}

// The record is held and read again, and compared with the opening image.
// The order matters: from the second read until the edited image is
// brought back, the record buffer holds the file's current version. Changed
// by another station: its version is shown and becomes the opening image.
FormRun::InFile FormRun::compareWithFile() {
  RecordFile& file = *def_.file;
  capture();
  CHKERR(images_.insert(2));
  CHKERR(images_.get(1));
  CHKERR(file.HOLD());
  const Status read = file.GET(pointer_);
  InFile found = InFile::AsOpened;
  if (read.is(err::RecordNotFound)) {
    found = InFile::Vanished;
    if (savedAction_ == action::Delete) {
      (void)file.RELEASE();  // a hold writes nothing: its end cannot lose anything
      GLO.ACTION = action::Done;
    }
  } else {
    CHKERR(read);  // a read that failed otherwise is no conflict
    if (!sameAsBuffer()) {
      endPass();
      message(kChangedByAnother);
      scr_.select(savedAction_ == action::Delete ? def_.confirmField : kFirstDataField);
      beep();
      capture();
      (void)file.RELEASE();  // as above
      scr_.show();
      CHKERR(images_.put());  // the file's version is the opening image now
      return InFile::ChangedByAnother;
    }
  }
  CHKERR(images_.get(2));
  restore();
  CHKERR(images_.remove());
  return found;
}

// ADD, PUT or DELETE. A duplicate key writes nothing: its text on the action
// line, input at the first data field, the values kept.
Then FormRun::write() {
  RecordFile& file = *def_.file;
  Status written;
  switch (writeOp_) {
    case action::Add:
      written = file.ADD();
      break;
    case action::Change:
      written = file.PUT();
      break;
    case action::Delete:
      written = file.DELETE();
      break;
  }
  if (written.is(err::DuplicateKey)) {
    std::string text = written.text();
    endPass();
    message(text);
    scr_.select(kFirstDataField);
    if (savedAction_ == action::Change) (void)file.RELEASE();  // as in compareWithFile
    return Then::Cycle;
  }
  changed_ = false;
  CHKERR(written);
  if (writeOp_ == action::Add) pointer_ = file.POINTER();
  capture();
  GLO.ACTION = action::Done;
  return Then::Leave;
}

}  // namespace

void runForm(const FormDef& def) {
  const int request = GLO.ACTION;
  if (request != action::Add && request != action::Change && request != action::Delete) {
    return;  // no request: nothing to carry out
  }

  GLO.MENUCHOICE = def.name;
  GLO.NEEDLEVEL = GLO.LVL_FORM;
  switch (request) {
    case action::Add:
      GLO.NEED_ADD = GLO.LVL_ADD;
      break;
    case action::Change:
      GLO.NEED_CHANGE = GLO.LVL_CHANGE;
      break;
    case action::Delete:
      GLO.NEED_DELETE = GLO.LVL_DELETE;
      break;
  }
  OpenScreen scr(def.screen());
  hideCursor();
  FormRun form(def, scr);

  if (CHKLOG() == 1) return;
  switch (request) {
    case action::Add:
      GLO.NEEDLEVEL = GLO.NEED_ADD, GLO.LOGACT = "Add";
      break;
    case action::Change:
      GLO.NEEDLEVEL = GLO.NEED_CHANGE, GLO.LOGACT = "Update";
      break;
    case action::Delete:
      GLO.NEEDLEVEL = GLO.NEED_DELETE, GLO.LOGACT = "Delete";
      break;
  }
  // A change is checked when it is saved, so that a user without the
  // right to change can still open and read the record.
  if (request != action::Change && CHKLOG(GLO.LOGACT.str()) == 1) return;
  form.run();
}

}  // namespace quarv
