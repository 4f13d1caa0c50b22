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
    const std::string_view bytes = list_.columns[i].field.bytes();  // every column is Chars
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
  std::string& line = listRow_;
  line.assign(static_cast<std::size_t>(list_.listCols), ' ');
  char* e = table_.entry.data();
  for (std::size_t i = 0; i < list_.columns.size(); ++i) {
    const BrowseColumn& c = list_.columns[i];
    const int size = c.field.size();
    // A text as wide as its field shows the field's bytes as they are.
    const bool asStored =
        c.format.kind == Format::Kind::Text && (c.format.width <= 0 || c.format.width == size);
    std::string formatted;
    std::string_view text(e + offsets_[i], static_cast<std::size_t>(size));
    if (!asStored) {
      Var v = Var::chars(e + offsets_[i], size);
      text = formatted = formatVar(v, fieldFormat(c.format, v));
    }
    int at = c.col - list_.listCol;
    for (std::size_t j = 0; j < text.size(); ++j) {
      int p = at + static_cast<int>(j);
      if (p >= 0 && p < list_.listCols) line[static_cast<std::size_t>(p)] = text[j];
    }
  }
  write(kTopRow + row - 1, list_.listCol, line, list_.attr);
}

void BrowseRun::blankList() { blank(kTopRow, list_.listCol, kPage, list_.listCols); }

// After NEXT (forward) or PREVIOUS that came to `read`: no record was
// there to read. A read that failed otherwise is no end.
bool BrowseRun::readFailedAtEnd(Status read, bool forward) const {
  if (read.ok()) return false;
  bool end = false;
  const Status ahead = forward ? file_.atEOF(end) : file_.atBOF(end);
  return end && ahead.ok();
}

// --- Page steps ---------------------------------------------------------

void BrowseRun::firstPage() {
  blankList();
  table_.rows.free();
  file_.clearBuffer(-1);
  table_.setPointer(0);
  CHKERR(file_.SET(list_.key));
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
  CHKERR(file_.SET(list_.key));
  for (int i = kPage; i >= 1; --i) {
    if (interrupted()) return;
    fillPrevious();
    if (!found_) break;
  }
  bar_ = row;
  showPage();
}

void BrowseRun::samePage() {
  CHKERR(table_.rows.get(1));
  keyFieldsFromEntry();
  CHKERR(file_.SET(list_.key, keyValue, table_.pointer()));
  table_.rows.free();
  nextPage();
}

void BrowseRun::findRecord() {
  CHKERR(file_.SET(list_.key, keyValue, newPointer_));
  const Status read = file_.NEXT();
  if (readFailedAtEnd(read, true)) {  // the record is not in this order: the last page
    table_.rows.free();
    lastPage();
    return;
  }
  CHKERR(read);
  if (newPointer_ == 0) newPointer_ = file_.POINTER();
  CHKERR(file_.SKIP(-kBackUp));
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
  if (CHKEOF(file_)) return;
  CHKERR(file_.NEXT());
  found_ = true;
  copyToEntry();
  CHKERR(table_.rows.append());
  if (table_.rows.get(table_.rows.count() - kPage)) {
    CHKERR(table_.rows.remove());
  } else {
    setErrorCode(err::None);  // no entry fell off the page
  }
}

void BrowseRun::fillPrevious() {
  found_ = false;
  if (CHKBOF(file_)) return;
  CHKERR(file_.PREVIOUS());
  found_ = true;
  copyToEntry();
  CHKERR(table_.rows.insert(1));
  if (table_.rows.get(kPage + 1)) {
    CHKERR(table_.rows.remove());
  } else {
    setErrorCode(err::None);
  }
}

void BrowseRun::showPage() {
  Byte row = bar_;
  for (int i = 1; i <= table_.rows.count(); ++i) {
    if (interrupted()) return;
    CHKERR(table_.rows.get(i));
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
  CHKERR(table_.rows.get(table_.rows.count()));
  keyFieldsFromEntry();
  CHKERR(file_.SET(list_.key, keyValue, table_.pointer()));
  // The listed record itself; gone meanwhile, the one after it.
  const Status read = file_.NEXT();
  if (!readFailedAtEnd(read, true)) CHKERR(read);
}

void BrowseRun::beforeFirst() {
  CHKERR(table_.rows.get(1));
  keyFieldsFromEntry();
  CHKERR(file_.SET(list_.key, keyValue, table_.pointer()));
  const Status read = file_.PREVIOUS();
  if (!readFailedAtEnd(read, false)) CHKERR(read);
}

bool BrowseRun::readHighlighted() {
  CHKERR(table_.rows.get(bar_));
  const Status read = file_.GET(table_.pointer());
  if (!read.is(err::RecordNotFound)) CHKERR(read);
  return read.ok();
}

void BrowseRun::lineDown() {  // Down on the bottom row
  afterLast();
  fillNext();
  if (!found_) return;
  scroll(kTopRow, list_.listCol, kPage, list_.listCols, 1);
  CHKERR(table_.rows.get(table_.rows.count()));
  showEntry(bar_);
}

void BrowseRun::lineUp() {  // Up on the top row
  beforeFirst();
  fillPrevious();
  if (!found_) return;
  scroll(kTopRow, list_.listCol, kPage, list_.listCols, -1);
  CHKERR(table_.rows.get(1));
  showEntry(bar_);
}

}  // namespace quarv
