// One run of a browse: its working values and its steps. Private to
// browse/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browse/browse.h"
#include "browse/page_table.h"
#include "data/files.h"
#include "services/values/keys.h"

namespace quarv {

class OpenScreen;

// What a browse keeps from one run to the next: the saved copy.
struct SavedCopy {
  std::vector<char> record;  // a whole record of the file, without memo
  bool set = false;
};

class BrowseRun {
 public:
  explicit BrowseRun(const BrowseList& list);
  void run();

  static constexpr int kPage = 16;   // list rows, most page-table entries
  static constexpr int kTopRow = 7;  // first list row
  static constexpr int kLocatorRow = 4;
  static constexpr int kBackUp = 3;  // records stepped back before a page around one
  static constexpr int kCopyKey = key::CtrlC;
  static constexpr int kMultiAddKey = key::CtrlM;
  static constexpr bool kCopyPreFill = true;

 private:
  // Keys in the list (browse.cpp).
  void mainLoop(OpenScreen& scr);
  void listKey(int k);
  void pageKey(int k);  // Up, Down, PgUp, PgDn, Ctrl-PgUp, Ctrl-PgDn
  void change();
  void remove();
  void copy();
  void multipleAdd();
  void add();
  void addToEmpty(OpenScreen& scr);
  void recordDeleted();
  bool callForm(int request);  // an action:: request; true when carried out
  void takeSavedCopy();
  void putSavedCopy();

  // The locator (locator.cpp).
  bool locate(int k);
  void typeLocator(int k);
  void showLocator();
  bool locatorKeyWaiting() const;
  bool interrupted() const { return locatorActive_ && locatorKeyWaiting(); }

  // Page steps (page_steps.cpp).
  void firstPage();        // the page from the first record of the order
  void lastPage();         // the page ending with the last record
  void samePage();         // the page again from its top entry (after a change)
  void findRecord();       // the page around newPointer_'s record, bar on it
  void nextPage();         // fills the page forward from the file's position
  void fillNext();         // one record after the page, the top entry out
  void fillPrevious();     // one record before the page, the bottom entry out
  void showPage();         // draws the entries; the bar on newPointer_'s row
  void previousPage();     // fills the page backward from the file's position
  void afterLast();        // the file positioned at the page's bottom entry
  void beforeFirst();      // the file positioned before the page's top entry
  bool readHighlighted();  // the record under the bar into the buffer
  void lineDown();
  void lineUp();

  // The entry buffer and the screen rows (page_steps.cpp).
  void copyToEntry();
  void keyFieldsFromEntry();
  void showEntry(int row);
  void blankList();
  bool readFailedAtEnd(Status read, bool forward) const;

  const BrowseList& list_;
  RecordFile& file_;
  DataFile& data_;
  SavedCopy& saved_;
  std::vector<int> offsets_;    // of each column in the entry
  std::vector<int> keyColumn_;  // column of each field of the key, in key order
  PageTable table_;

  Byte bar_ = 1;
  bool found_ = false;
  long newPointer_ = 0;
  bool records_ = true;
  std::int16_t savedAction_ = 0;
  std::string listRow_;  // the row showEntry makes, kept for the next
  std::string locatorText_;
  int locatorLength_ = 0;
  bool locatorActive_ = false;
};

}  // namespace quarv
