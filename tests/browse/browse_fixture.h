// Browse lists on the headless terminal over real files in a temporary
// directory, with an update form of the test's own.
//
// A test scripts the keys, runs the browse and looks at the screen: when
// the script is used up, the browse is waiting for a key and the terminal
// holds the frame the user sees at that moment (run() stops there);
// finish() runs a browse that the script ends itself.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browse/browse.h"
#include "data/data.h"
#include "services/screen/console.h"
#include "services/screen/cp437.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"
#include "support/temp_dir.h"

namespace quarv::test {

// The test's update form. Each call records what the browse handed over
// and then does the next scripted behaviour (none left: it cancels).
struct FormCall {
  int action;
  long pointer;  // the file's current record when the form was called
  DirRecord record;
};

class TestForm {
 public:
  using Behaviour = std::function<void()>;
  static TestForm& get() {
    static TestForm f;
    return f;
  }
  static void run() { get().call(); }

  std::vector<FormCall> calls;
  std::deque<Behaviour> script;

  void reset() {
    calls.clear();
    script.clear();
  }
  void then(Behaviour b) { script.push_back(std::move(b)); }

  // Behaviours for DIRECT.
  static Behaviour cancel() {
    return [] {};
  }
  // Carries out the request (add, change or delete) with the buffer as it
  // is after `edit`.
  static Behaviour save(std::function<void()> edit = [] {}) {
    return [edit] {
      edit();
      switch (GLO.ACTION) {
        case 1:
          DIRECT.ADD();
          break;
        case 2:
          DIRECT.PUT();
          break;
        case 3:
          DIRECT.DELETE();
          break;
      }
      ASSERT_EQ(ERRORCODE(), 0) << ERROR();
      GLO.ACTION = 0;
    };
  }

 private:
  void call() {
    calls.push_back({GLO.ACTION, DIRECT.POINTER(), DIR});
    if (script.empty()) return;
    Behaviour b = std::move(script.front());
    script.pop_front();
    b();
  }
};

// The directory listed by last name, as the management list does it, with
// the test's form.
BrowseList directoryByLastName(std::string_view name = "SHO_TEST");

class BrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRunState();  // nothing left behind by an earlier test
    for (RecordFile* f : files()) {
      f->CLOSE();
      f->setPassword("");
      f->setPath(std::string(f->layout().diskName));
      f->CREATE();
      ASSERT_EQ(ERRORCODE(), 0) << f->layout().name << ": " << ERROR();
    }
    GLO = Globals{};
    GLO.USERID = "TESTER";
    GLO.PROGRAMID = "direct";
    attachTerminal(&term);
    TestForm::get().reset();
  }
  void TearDown() override {
    for (RecordFile* f : files()) f->CLOSE();
    attachTerminal(nullptr);
  }
  static std::vector<RecordFile*> files() {
    return {&DIRECT, &LOGFILE, &MISCNBRS, &REFERENC, &ADDRESS};
  }

  // A directory record; returns its pointer.
  static long addDir(std::string_view last, std::string_view first = "", std::string_view ext = "",
                     std::string_view memo = "") {
    DIRECT.clearBuffer();
    DIR.LASTNAME = last;
    DIR.FIRSTNAM = first;
    DIR.EXT = ext;
    DIR.ORGCODE = "DEPT " + std::string(last.substr(0, 3));
    DIR.COMMENT = memo.empty() ? "N" : "Y";
    DIR.MEMO = memo;
    DIRECT.GET(0);
    DIRECT.ADD();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    return DIRECT.POINTER();
  }
  // n records NAME01 .. NAMEnn (two digits, so they sort as numbered).
  static void addNumbered(int n, std::string_view stem = "NAME") {
    for (int i = 1; i <= n; ++i) addDir(numbered(i, stem));
  }
  static std::string numbered(int i, std::string_view stem = "NAME") {
    std::string s(stem);
    if (i < 10) s += '0';
    return s + std::to_string(i);
  }

  // Runs the browse until the script is used up: it is then waiting for a
  // key, with the screen as term shows it.
  void run(const BrowseList& list) {
    EXPECT_THROW(browse(list), HeadlessTerminal::ScriptExhausted);
  }
  void run(void (*procedure)()) { EXPECT_THROW(procedure(), HeadlessTerminal::ScriptExhausted); }

  // The screen as the user sees it while the browse waits.
  std::string row(int r) const { return term.row(r); }
  std::string text(int r, int col, int width) const { return clip(term.row(r, col, width)); }
  // The last names on list rows 1 .. 16 (a blank row ends the list).
  std::vector<std::string> listed(int col = 3, int width = 12) const {
    std::vector<std::string> v;
    for (int r = 7; r <= 22; ++r) {
      std::string s = text(r, col, width);
      if (s.empty()) break;
      v.push_back(s);
    }
    return v;
  }
  // The list row (1 .. 16) under the bar; 0 when no row has it.
  int barRow(int col = 2, std::uint8_t barAttr = 0x70) const {
    for (int r = 7; r <= 22; ++r) {
      if (term.attr(r, col) == barAttr) return r - 6;
    }
    return 0;
  }
  std::string barName() const {
    int b = barRow();
    return b ? text(6 + b, 3, 12) : std::string();
  }
  std::string locatorShown(int col = 43, int width = 12) const { return term.row(4, col, width); }
  static std::vector<std::string> numberedRange(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(numbered(i));
    return v;
  }

  HeadlessTerminal term;
  TestForm& form = TestForm::get();

 private:
  TempDir dir_;                    // the test's data directory,
  CurrentDir inDir_{dir_.path()};  // the current one while it runs
};

}  // namespace quarv::test
