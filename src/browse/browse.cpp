// The browse: entry, the loop around ACCEPT, the keys of the list, and
// the calls of the update form. The locator is in locator.cpp, the page
// steps in page_steps.cpp, the screen in browse_screen.cpp.
#include "browse/browse.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "browse/browse_run.h"
#include "browse/browse_screen.h"
#include "browse/prompts.h"
#include "data/globals.h"
#include "errors/chkerr.h"
#include "security/chklog.h"
#include "services/screen/open_screen.h"
#include "services/values/error.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

// The saved copy of each browse, by procedure name, for the whole run
// (until the run's state is reset).
SavedCopy& savedCopyOf(const BrowseList& list) {
  // The map's nodes stay where they are when other browses add theirs, so a reference returned
  // earlier stays good until a run reset clears the map. The name is first looked up as it is, and
  // a std::string is built just for a new entry.
  static std::map<std::string, SavedCopy, std::less<>> copies;
  // A static initializer runs once, so the reset hook is registered on the first call and not
  // again for each browse.
  static const bool registered = (onRunReset([] { copies.clear(); }), true);
  (void)registered;
  auto it = copies.find(list.name);
  if (it == copies.end()) it = copies.emplace(std::string(list.name), SavedCopy{}).first;
  return it->second;
}

DataFile& dataFileOf(const BrowseList& list) {
  if (!list.file) throw std::logic_error("browse: no file");
  DataFile* d = findDataFile(list.file->layout().name);
  // The name alone is not enough: the data file found must own this very RecordFile object,
  // because its record buffer is used together with list.file.
  if (!d || &d->file != list.file) throw std::logic_error("browse: not a data file");
  return *d;
}

// The bytes of one table row: the column widths added up, so columns of 10, 6 and 4 give 20.
int entrySize(const BrowseList& list) {
  int n = 0;
  for (const BrowseColumn& c : list.columns) {
    if (c.field.kind() != Var::Kind::Chars) throw std::logic_error("browse: a column is no text");
    n += c.field.size();
  }
  return n;
}

}  // namespace

void browse(const BrowseList& list) { BrowseRun(list).run(); }

BrowseRun::BrowseRun(const BrowseList& list)
    : list_(list),
      file_(*list.file),
      data_(dataFileOf(list)),
      saved_(savedCopyOf(list)),
      table_(entrySize(list)) {
  // Each column starts where the one before it ends: widths 10, 6 and 4 give offsets 0, 10 and 16.
  int at = 0;
  for (const BrowseColumn& c : list.columns) {
    offsets_.push_back(at);
    at += c.field.size();
  }
  const FileLayout& layout = file_.layout();
  // Each component of the browse key must also be a listed column; keyColumn_ holds those column
  // numbers in key order. If a field is listed twice, the later column is taken.
  for (int component : layout.keys.at(static_cast<std::size_t>(list.key.index)).components) {
    const FieldDef& f = layout.fields.at(static_cast<std::size_t>(component));
    const Var keyField = Var::chars(data_.record + f.offset, f.width);
    int found = -1;
    for (std::size_t i = 0; i < list.columns.size(); ++i) {
      if (list.columns[i].field == keyField) found = static_cast<int>(i);
    }
    if (found < 0) throw std::logic_error("browse: a key field is not listed");
    keyColumn_.push_back(found);
  }
  if (keyColumn_.empty()) throw std::logic_error("browse: a key without fields");
  // A first browse gets a blank record of full length, which fixes the size of the later memcpy
  // calls. saved_.set is not touched, so these blanks are not used as a pre-fill.
  if (saved_.record.empty()) {
    saved_.record.assign(static_cast<std::size_t>(file_.layout().recordLength), ' ');
  }
}

void BrowseRun::run() {
  // Entry.
  GLO.MENUCHOICE = list_.name;
  GLO.NEEDLEVEL = GLO.LVL_BROWSE;
  savedAction_ = GLO.ACTION;

  OpenScreen scr(browseScreen(list_, bar_));
  showLocator();  // blank, in its own attribute where it has one
  hideCursor();
  if (CHKLOG() == 1) return;

  bar_ = 1;
  found_ = false;
  newPointer_ = 0;
  locatorText_.clear();
  locatorLength_ = 0;
  locatorActive_ = false;
  CHKERR(file_.cacheKey(list_.key, 0.25));

  firstPage();
  records_ = true;
  mainLoop(scr);

  // Exit.
  table_.rows.free();
  file_.releaseCache();
  GLO.ACTION = savedAction_;
}

void BrowseRun::mainLoop(OpenScreen& scr) {
  for (;;) {
    GLO.ACTION = savedAction_;
    clearAlerts();
    alert(key::CtrlEsc), alert(key::CtrlEnter), alert(key::Tab), alert(key::ShiftTab);
    // Codes 32 to 254 are characters, so a copy or multiple-add key gets an alert of its own only
    // outside that range.
    if (kCopyKey < 32 || kCopyKey > 254) alert(kCopyKey);
    if (kMultiAddKey < 32 || kMultiAddKey > 254) alert(kMultiAddKey);

    scr.accept();
    int k = lastKey();
    if (k == key::CtrlEsc) return;
    if (k == key::ShiftTab) scr.select(2);

    switch (scr.field()) {
      case 1:  // the way out
        // records_ is false once addToEmpty has ended with no rows; then whatever key completes
        // this field leaves the browse.
        if (k == key::Esc || !records_) return;
        break;
      case 2:  // into the list, or back out of it
        if (k == key::Esc) {
          scr.select(1);
          locatorText_.clear();
          showLocator();
          hideCursor();
        } else {
          scr.select(3);
          locatorLength_ = 0;
          placeCursor(kLocatorRow, list_.locator.col);
        }
        break;
      case 3:  // the list
        if (table_.rows.count() == 0) {
          addToEmpty(scr);
        } else if (!locate(k)) {
          listKey(lastKey());
        }
        break;
      default:
        break;
    }
  }
}

void BrowseRun::listKey(int k) {
  switch (k) {
    case key::Ins:
      add();
      break;
    case key::Enter:
    case key::CtrlEnter:
      change();
      break;
    case key::Del:
      remove();
      break;
    case kCopyKey:
      copy();
      break;
    case kMultiAddKey:
      multipleAdd();
      break;
    case key::Down:
    case key::Up:
    case key::PgDn:
    case key::PgUp:
    case key::CtrlPgDn:
    case key::CtrlPgUp:
      pageKey(k);
      break;
    default:  // Tab and Shift-Tab have blanked the locator; nothing more
      break;
  }
}

// The keys that only read: the page they show is one state of the file,
// taken when the key starts (the forms wait for keys and write: no
// snapshot may span them).
void BrowseRun::pageKey(int k) {
  ReadSnapshot onePage(file_);
  switch (k) {
    case key::Down:
      lineDown();
      break;
    case key::Up:
      lineUp();
      break;
    case key::PgDn:
      afterLast();
      nextPage();
      break;
    case key::PgUp:
      beforeFirst();
      previousPage();
      break;
    case key::CtrlPgDn:
      lastPage();
      bar_ = static_cast<Byte>(table_.rows.count());
      break;
    case key::CtrlPgUp:
      firstPage();
      bar_ = 1;
      break;
    default:
      break;
  }
}

// GLO.ACTION carries the request in and the result out: only action::Done left there by the form
// counts as success. The main loop restores the caller's value later.
bool BrowseRun::callForm(int request) {
  GLO.ACTION = static_cast<std::int16_t>(request);
  list_.form();
  return GLO.ACTION == action::Done;
}

void BrowseRun::takeSavedCopy() {
  std::memcpy(saved_.record.data(), data_.record, saved_.record.size());
}

void BrowseRun::putSavedCopy() {
  std::memcpy(data_.record, saved_.record.data(), saved_.record.size());
}

void BrowseRun::change() {
  if (!readHighlighted()) return recordDeleted();
  if (!callForm(action::Change)) return;  // cancelled or refused: the page stays
  // A change may touch a key field and so move the record in the list's order; findRecord
  // therefore works from its pointer, not from the old row.
  newPointer_ = file_.POINTER();
  findRecord();
}

void BrowseRun::remove() {
  if (!readHighlighted()) return recordDeleted();
  if (!callForm(action::Delete)) return;
  // The row is noted before samePage and put back after it, so that the bar keeps its place on the
  // screen.
  Byte row = bar_;
  samePage();
  bar_ = row;
}

void BrowseRun::copy() {
  if (!readHighlighted()) return recordDeleted();
  // The memo buffer keeps the copied record's memo: the new record starts
  // with it.
  takeSavedCopy();
  saved_.set = true;
  CHKERR(file_.GET(0));
  putSavedCopy();
  if (!callForm(action::Add)) return;
  takeSavedCopy();
  newPointer_ = file_.POINTER();
  findRecord();
}

void BrowseRun::multipleAdd() {
  for (;;) {
    file_.clearBuffer();
    CHKERR(file_.GET(0));
    if (kCopyPreFill && saved_.set) putSavedCopy();
    if (!callForm(action::Add)) return;
    takeSavedCopy();
    saved_.set = true;
    newPointer_ = file_.POINTER();
    findRecord();
  }
}

void BrowseRun::add() {
  file_.clearBuffer();
  CHKERR(file_.GET(0));
  if (!callForm(action::Add)) return;
  takeSavedCopy();
  saved_.set = true;
  newPointer_ = file_.POINTER();
  findRecord();
}

void BrowseRun::addToEmpty(OpenScreen& scr) {
  file_.clearBuffer();
  CHKERR(file_.GET(0));
  if (kCopyPreFill && saved_.set) putSavedCopy();
  if (callForm(action::Add)) {
    takeSavedCopy();
    saved_.set = true;
  }
  newPointer_ = file_.POINTER();
  firstPage();
  if (table_.rows.count() == 0) {
    records_ = false;
    scr.select(1);
  }
}

void BrowseRun::recordDeleted() {
  PAUSEMSG_("Record Was Deleted!", 1);
  firstPage();
}

}  // namespace quarv
