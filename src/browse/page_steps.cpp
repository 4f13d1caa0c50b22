// The page steps of the browse: building pages from the key order into the
// page table and showing them. The page table never holds more than 16
// entries: each fill step adds one and drops the one that fell off the
// page. Moving past the top or bottom row reads the listed end record again
// and its neighbour, and scrolls the list one row instead of redrawing it.
#include <cstring>

#include "browse/browse_run.h"
#include "errors/chkerr.h"
#include "services/screen/open_screen.h"
#include "services/values/error.h"

namespace quarv {

// --- The entry buffer and the list rows --------------------------------

void BrowseRun::copyToEntry() {
  char* e = table_.entry.data();
  for (std::size_t i = 0; i < list_.columns.size(); ++i) {
    const Var& f = list_.columns[i].field;
    std::string bytes = f.text();
    std::memcpy(e + offsets_[i], bytes.data(), bytes.size());
  }
  table_.setPointer(static_cast<std::int32_t>(file_.POINTER()));
}

void BrowseRun::keyFieldsFromEntry() {
  const char* e = table_.entry.data();
  for (int c : keyColumn_) {
    const Var& f = list_.columns[static_cast<std::size_t>(c)].field;
    f.set(std::string_view(e + offsets_[static_cast<std::size_t>(c)],
                           static_cast<std::size_t>(f.size())));
  }
}

// The entry buffer on list row `row` (1 .. 16): the whole width of the list
// area is written, so that nothing of an earlier record stays.
void BrowseRun::showEntry(int row) {
  std::string line(static_cast<std::size_t>(list_.listCols), ' ');
  char* e = table_.entry.data();
  for (std::size_t i = 0; i < list_.columns.size(); ++i) {
    const BrowseColumn& c = list_.columns[i];
    Var v = Var::chars(e + offsets_[i], c.field.size());
    std::string text = formatVar(v, fieldFormat(c.format, v));
    int at = c.col - list_.listCol;
    for (std::size_t j = 0; j < text.size(); ++j) {
      int p = at + static_cast<int>(j);
      if (p >= 0 && p < list_.listCols) line[static_cast<std::size_t>(p)] = text[j];
    }
  }
  write(kTopRow + row - 1, list_.listCol, line, list_.attr);
}

void BrowseRun::blankList() { blank(kTopRow, list_.listCol, kPage, list_.listCols); }

// After NEXT (forward) or PREVIOUS: no record was there to read.
bool BrowseRun::readFailedAtEnd(bool forward) const {
  if (ERRORCODE() == 0) return false;
  int code = ERRORCODE();
  bool atEnd = forward ? file_.isEOF() : file_.isBOF();
  setErrorCode(code);
  return atEnd;
}

// --- Page steps ---------------------------------------------------------

void BrowseRun::firstPage() {
  blankList();
  table_.rows.free();
  file_.clearBuffer(-1);
  table_.setPointer(0);
  file_.SET(list_.key);
  for (int i = 1; i <= kPage; ++i) {
    fillNext();
    if (!found_) break;
  }
  bar_ = 1;
  showPage();
}

void BrowseRun::lastPage() {
  Byte row = bar_;
  blankList();
  table_.rows.free();
  file_.clearBuffer(1);
  table_.setPointer(INT32_MAX);
  file_.SET(list_.key);
  for (int i = kPage; i >= 1; --i) {
    if (interrupted()) return;
    fillPrevious();
    if (!found_) break;
  }
  bar_ = row;
  showPage();
}

void BrowseRun::samePage() {
  table_.rows.get(1);
  CHKERR();
  keyFieldsFromEntry();
  file_.SET(list_.key, keyValue, table_.pointer());
  table_.rows.free();
  nextPage();
}

void BrowseRun::findRecord() {
  file_.SET(list_.key, keyValue, newPointer_);
  file_.NEXT();
  if (readFailedAtEnd(true)) {  // the record is not in this order: the last page
    table_.rows.free();
    lastPage();
    return;
  }
  CHKERR();
  if (newPointer_ == 0) newPointer_ = file_.POINTER();
  file_.SKIP(-kBackUp);
  table_.rows.free();
  nextPage();
}

void BrowseRun::nextPage() {
  int had = table_.rows.count();
  for (int i = 1; i <= kPage; ++i) {
    if (interrupted()) return;
    fillNext();
    if (!found_) {
      if (had == 0) {
        lastPage();
        return;
      }
      bar_ = static_cast<Byte>(table_.rows.count() == kPage ? kPage : table_.rows.count());
      break;
    }
  }
  showPage();
}

void BrowseRun::fillNext() {
  found_ = false;
  if (file_.isEOF()) return;
  file_.NEXT();
  CHKERR();
  found_ = true;
  copyToEntry();
  table_.rows.append();
  CHKERR();
  table_.rows.get(table_.rows.count() - kPage);
  if (ERRORCODE() == 0) {
    table_.rows.remove();
    CHKERR();
  } else {
    setErrorCode(err::None);  // no entry fell off the page
  }
}

void BrowseRun::fillPrevious() {
  found_ = false;
  if (file_.isBOF()) return;
  file_.PREVIOUS();
  CHKERR();
  found_ = true;
  copyToEntry();
  table_.rows.insert(1);
  CHKERR();
  table_.rows.get(kPage + 1);
  if (ERRORCODE() == 0) {
    table_.rows.remove();
    CHKERR();
  } else {
    setErrorCode(err::None);
  }
}

void BrowseRun::showPage() {
  Byte row = bar_;
  for (int i = 1; i <= table_.rows.count(); ++i) {
    if (interrupted()) return;
    table_.rows.get(i);
    showEntry(i);
    if (newPointer_ != 0 && table_.pointer() == newPointer_) row = static_cast<Byte>(i);
  }
  bar_ = row;
  newPointer_ = 0;
  file_.clearBuffer();
  locatorActive_ = false;
}

void BrowseRun::previousPage() {
  for (int i = 1; i <= kPage; ++i) {
    fillPrevious();
    if (!found_) {
      bar_ = 1;
      break;
    }
  }
  showPage();
}

void BrowseRun::afterLast() {
  table_.rows.get(table_.rows.count());
  CHKERR();
  keyFieldsFromEntry();
  file_.SET(list_.key, keyValue, table_.pointer());
  file_.NEXT();  // the listed record itself; gone meanwhile, the one after it
  if (!readFailedAtEnd(true)) CHKERR();
}

void BrowseRun::beforeFirst() {
  table_.rows.get(1);
  CHKERR();
  keyFieldsFromEntry();
  file_.SET(list_.key, keyValue, table_.pointer());
  file_.PREVIOUS();
  if (!readFailedAtEnd(false)) CHKERR();
}

bool BrowseRun::readHighlighted() {
  table_.rows.get(bar_);
  CHKERR();
  file_.GET(table_.pointer());
  if (ERRORCODE() != err::RecordNotFound) CHKERR();
  return ERRORCODE() == 0;
}

void BrowseRun::lineDown() {  // Down on the bottom row
  afterLast();
  fillNext();
  if (!found_) return;
  scroll(kTopRow, list_.listCol, kPage, list_.listCols, 1);
  table_.rows.get(table_.rows.count());
  CHKERR();
  showEntry(bar_);
}

void BrowseRun::lineUp() {  // Up on the top row
  beforeFirst();
  fillPrevious();
  if (!found_) return;
  scroll(kTopRow, list_.listCol, kPage, list_.listCols, -1);
  table_.rows.get(1);
  CHKERR();
  showEntry(bar_);
}

}  // namespace quarv
