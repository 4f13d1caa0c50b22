// The locator: typed characters become a position in the list. Keys typed
// faster than the list is rebuilt are one burst: every waiting locator key
// is taken before the file is touched, and a page being built stops as soon
// as another one arrives, so that the burst costs one rebuild; list row 1
// always shows the current match. Each rebuild reads one state of the file,
// taken when it starts (a read snapshot), so that a page never mixes
// records from before and after another station's write.
#include "browse/browse_run.h"
#include "errors/chkerr.h"
#include "services/screen/open_screen.h"
#include "services/values/error.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

bool isLocatorKey(int k) { return (k >= 32 && k <= 254) || k == key::Backspace; }

}  // namespace

bool BrowseRun::locatorKeyWaiting() const { return isLocatorKey(pendingKey()); }

void BrowseRun::showLocator() {
  const BrowseLocator& l = list_.locator;
  std::string shown = locatorText_.substr(0, static_cast<std::size_t>(l.width));
  shown.resize(static_cast<std::size_t>(l.width), ' ');
  for (int i = 0; i < l.width; ++i) {
    std::uint8_t a = l.attr >= 0 ? static_cast<std::uint8_t>(l.attr)
                                 : console().cell(kLocatorRow, l.col + i).attr;
    write(kLocatorRow, l.col + i, shown.substr(static_cast<std::size_t>(i), 1), a);
  }
}

void BrowseRun::typeLocator(int k) {
  if (k >= 32 && k <= 254) {
    if (locatorLength_ < list_.locator.width) {
      locatorText_.resize(static_cast<std::size_t>(locatorLength_));
      locatorText_.push_back(static_cast<char>(k));
      ++locatorLength_;
    }  // a character typed when the text is full is dropped
  } else if (k == key::Backspace) {
    if (locatorLength_ > 0) {
      --locatorLength_;
      locatorText_.resize(static_cast<std::size_t>(locatorLength_));
    }
  } else {
    locatorLength_ = 0;
    locatorText_.clear();
  }
}

// Returns true when the locator keeps the key (a character or Backspace);
// any other key has blanked the locator and goes on to the list's keys.
bool BrowseRun::locate(int k) {
  locatorActive_ = true;
  for (;;) {
    typeLocator(k);
    showLocator();
    placeCursor(kLocatorRow, list_.locator.col + locatorLength_);
    // The buffer must hold the typed text alone: a stopped page leaves the
    // last record read in it, a cancelled form its record.
    file_.clearBuffer();
    list_.columns[static_cast<std::size_t>(keyColumn_.front())].field.set(locatorText_);
    // Any other key ends the burst here and goes on to the list: typed
    // ahead of Ins, Enter, Del and the like, text must not swallow them.
    if (!isLocatorKey(k)) break;
    if (locatorKeyWaiting()) {
      k = ask();
      continue;
    }
    if (locatorLength_ == 0 && k != key::Backspace) break;

    ReadSnapshot onePage(file_);  // ends with this round of the loop
    CHKERR(file_.SET(list_.key, keyValue));
    if (locatorKeyWaiting()) {
      k = ask();
      continue;
    }
    Status read = file_.NEXT();
    if (readFailedAtEnd(read, true)) {  // nothing at or after the text: the last record
      CHKERR(file_.SET(list_.key));
      read = file_.PREVIOUS();
    }
    CHKERR(read);
    newPointer_ = file_.POINTER();
    bar_ = 1;
    copyToEntry();
    showEntry(1);
    CHKERR(file_.SKIP(-kBackUp));
    table_.rows.free();
    if (locatorKeyWaiting()) {
      k = ask();
      continue;
    }
    nextPage();
    if (locatorKeyWaiting()) {
      k = ask();
      continue;
    }
    break;
  }
  locatorActive_ = false;
  return isLocatorKey(k);
}

}  // namespace quarv
