// The locator: typed text becomes a position in the list.
#include <algorithm>
#include <functional>
#include <utility>

#include "browse_fixture.h"

namespace quarv::test {
namespace {

using namespace key;

class Locator : public BrowseTest {
 protected:
  BrowseList list = directoryByLastName("SHO_LOCATOR");
  // Thirty names in order; the S names stand at places 11 to 20.
  void SetUp() override {
    BrowseTest::SetUp();
    for (const char* n : {"ADAMS", "ALLEN", "BAKER", "BROWN", "CLARK",  "DAVIS", "EVANS", "FOX",
                          "GREEN", "HALL",  "SALT",  "SAND",  "SCOTT",  "SHAW",  "SIMS",  "SMALL",
                          "SMITH", "SNOW",  "STONE", "SWAN",  "TAYLOR", "TODD",  "UNDER", "VANCE",
                          "WALSH", "WARD",  "WEST",  "WHITE", "YOUNG",  "ZANE"}) {
      addDir(n, "ZOE");
    }
  }
  // The names from `from` on, as many as a page of 16 shows.
  static std::vector<std::string> pageFrom(std::string_view first, int n = 16) {
    static const std::vector<std::string> all{
        "ADAMS",  "ALLEN", "BAKER", "BROWN", "CLARK", "DAVIS", "EVANS", "FOX",   "GREEN", "HALL",
        "SALT",   "SAND",  "SCOTT", "SHAW",  "SIMS",  "SMALL", "SMITH", "SNOW",  "STONE", "SWAN",
        "TAYLOR", "TODD",  "UNDER", "VANCE", "WALSH", "WARD",  "WEST",  "WHITE", "YOUNG", "ZANE"};
    auto it = std::find(all.begin(), all.end(), first);
    return {it, it + n};
  }
};

// One key at a time (no other key waits behind it): the list after the
// last key, the bar and the locator as shown.
TEST_F(Locator, TypedText) {
  std::vector<int> toRow16(13, Down);
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* first;  // on list row 1
    const char* bar;    // under the bar
    const char* shown;  // in the locator field
  } cases[] = {
      {"S: the page around SALT", {'S'}, "GREEN", "SALT", "S"},
      {"S M: the page around SMALL", {'S', 'M'}, "SHAW", "SMALL", "SM"},
      {"lower case finds the same", {'s', 'm'}, "SHAW", "SMALL", "sm"},
      {"between names, near the end: the last page",
       {'S', 'M', 'I', 'T', 'Z'},
       "SIMS",
       "SNOW",
       "SMITZ"},
      {"a 13th character is dropped",
       {'S', 'M', 'I', 'T', 'H', 'S', 'O', 'N', 'I', 'A', 'N', 'X', 'Y'},
       "SIMS",
       "SNOW",
       "SMITHSONIANX"},
      {"Backspace goes back to S", {'S', 'M', Backspace}, "GREEN", "SALT", "S"},
      {"Backspace to empty: the first record",
       {'S', 'M', Backspace, Backspace},
       "ADAMS",
       "ADAMS",
       ""},
      {"Backspace on an empty locator", {PgDn, Backspace}, "ADAMS", "ADAMS", ""},
      {"above every name: the last page, the last record", {'Z', 'Z'}, "SIMS", "ZANE", "ZZ"},
      {"Tab blanks it", {'S', 'M', Tab}, "SHAW", "SMALL", ""},
      {"Shift-Tab blanks it", {'S', 'M', ShiftTab}, "SHAW", "SMALL", ""},
      {"PgDn blanks it", {'S', 'M', PgDn}, "SIMS", "ZANE", ""},
      {"Down within the page keeps it", {'S', 'M', Down}, "SHAW", "SMITH", "SM"},
      {"Up within the page keeps it", {'S', 'M', Up}, "SHAW", "SIMS", "SM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    attachTerminal(&term);
    term.clearScript();
    for (int k : c.keys) term.key(k).idle();
    run(list);
    ASSERT_FALSE(listed().empty());
    EXPECT_EQ(listed().front(), c.first);
    EXPECT_EQ(barName(), c.bar);
    EXPECT_EQ(clip(locatorShown()), c.shown);
  }
}

// While the list waits, the cursor stands in the locator field just after
// the typed text.
TEST_F(Locator, TheCursorWaitsAfterTheTypedText) {
  for (auto [typed, col] : {std::pair{"", 43}, {"SM", 45}}) {
    SCOPED_TRACE(typed);
    attachTerminal(&term);
    term.clearScript();
    term.type(typed);
    term.idle();
    run(list);
    EXPECT_EQ(term.cursor().row, 4);
    EXPECT_EQ(term.cursor().col, col);
  }
}

TEST_F(Locator, DownOnRowSixteenBlanksIt) {
  term.key('S').idle();
  for (int i = 0; i < 14; ++i) term.key(Down);
  run(list);
  EXPECT_EQ(listed().front(), "HALL");  // scrolled one record
  EXPECT_EQ(barName(), "WALSH");
  EXPECT_EQ(clip(locatorShown()), "");
}

// Keys typed at once are one burst: the page of a text that was only on
// the way is never shown, and the result is that of the whole text.
TEST_F(Locator, BurstShowsOnlyTheWholeText) {
  term.recordFrames(true);
  term.type("SMIT");
  run(list);
  EXPECT_EQ(listed().front(), "SIMS");
  EXPECT_EQ(barName(), "SMITH");
  for (const Frame& f : term.history()) {
    std::string row7;
    for (const Cell& c : f[6]) row7 += static_cast<char>(c.ch);
    EXPECT_EQ(row7.find("GREEN"), std::string::npos) << "the page of S was shown";
  }
}

// A key that arrives while the page is being built stops the build; the
// next text positions by itself alone, not by the record the stopped page
// read last.
TEST_F(Locator, KeyArrivingDuringThePageBuild) {
  addDir("SMITH", "ANN");  // before SMITH ZOE in the order
  for (int pauses = 0; pauses <= 30; ++pauses) {
    SCOPED_TRACE(::testing::Message() << pauses << " checks before the second key");
    attachTerminal(&term);
    term.clearScript();
    term.type("SMIT");
    for (int i = 0; i < pauses; ++i) term.idle();
    term.type("H").idle();
    run(list);
    EXPECT_EQ(barName(), "SMITH");
    EXPECT_EQ(text(6 + barRow(), 16, 10), "ANN");
    EXPECT_EQ(clip(locatorShown()), "SMITH");
  }
}

// The headless terminal with another station on the file: at the browse's
// look number `writeAt` for a waiting key (counted from 1), or at the
// latest when it takes `nextKey`, the other station writes; `shownBefore`
// is the screen as it stood when the browse took `nextKey`.
class OtherStationWrites : public HeadlessTerminal {
 public:
  std::function<void()> write;
  int writeAt = 1;
  int nextKey = 0;
  Frame shownBefore{};

  int readKey(int timeoutMs) override {
    if (timeoutMs == 0 && ++looks_ == writeAt) writeOnce();
    const int k = HeadlessTerminal::readKey(timeoutMs);
    if (k == nextKey && k != 0) {
      shownBefore = frame();
      writeOnce();
    }
    return k;
  }

 private:
  void writeOnce() {
    if (write) std::exchange(write, nullptr)();
  }
  int looks_ = 0;
};

// With stations sharing the file, the page that a locator key builds shows
// the file as it stood at one moment, though another station changes two
// of its records in one transaction while the page is read: both rows show
// the old first name or both the new one. The next key shows the change.
TEST_F(Locator, APageShowsOneStateOfASharedFileWhileAnotherStationWrites) {
  DIRECT.CLOSE();
  ASSERT_TRUE(DIRECT.SHARE().ok()) << ERROR();
  DirRecord rec;
  RecordFile other(DIRECT.layout(), &rec, rec.MEMO.bytes.data());
  other.setPath(DIRECT.path());
  ASSERT_TRUE(other.SHARE().ok()) << ERROR();
  // ADAMS and SMALL, the first and the last row of the page of "A", were
  // added first and sixteenth.
  auto setFirstNames = [&](std::string_view first) {
    ASSERT_TRUE(other.beginBatch().ok());
    for (long pointer : {1, 16}) {
      ASSERT_TRUE(other.GET(pointer).ok()) << ERROR();
      rec.FIRSTNAM = first;
      ASSERT_TRUE(other.PUT().ok()) << ERROR();
    }
    ASSERT_TRUE(other.endBatch().ok()) << ERROR();
  };
  auto firstName = [](const Frame& f, int listRow) { return f[5 + listRow][15].ch; };
  for (int writeAt = 1; writeAt <= 40; ++writeAt) {
    SCOPED_TRACE(::testing::Message() << "written at look " << writeAt);
    setFirstNames("ZOE");
    OtherStationWrites station;
    station.write = [&] { setFirstNames("NEW"); };
    station.writeAt = writeAt;
    station.nextKey = Backspace;
    attachTerminal(&station);
    station.type("A");
    for (int i = 0; i < 60; ++i) station.idle();  // the page is built before the next key
    station.key(Backspace);
    run(list);
    attachTerminal(&term);
    EXPECT_EQ(station.shownBefore[6][2].ch, 'A');  // ADAMS on row 1
    EXPECT_EQ(firstName(station.shownBefore, 1), firstName(station.shownBefore, 16));
    // Backspace to no text: the first page again, after the change.
    EXPECT_EQ(clip(station.row(7, 3, 12)), "ADAMS");
    EXPECT_EQ(clip(station.row(7, 16, 10)), "NEW");
    EXPECT_EQ(clip(station.row(22, 3, 12)), "SMALL");
    EXPECT_EQ(clip(station.row(22, 16, 10)), "NEW");
  }
}

// After a form was cancelled the buffer still holds its record; the text
// typed next positions by itself alone.
TEST_F(Locator, TextAfterACancelledFormPositionsByItselfAlone) {
  addDir("SMITH", "ANN");
  addDir("AARON", "MAX");  // row 1, with a first name between ANN and ZOE
  form.then(TestForm::cancel());
  term.key(Enter).idle();
  term.type("SMITH").idle();
  run(list);
  ASSERT_EQ(form.calls.size(), 1u);
  EXPECT_EQ(barName(), "SMITH");
  EXPECT_EQ(text(6 + barRow(), 16, 10), "ANN");
}

}  // namespace
}  // namespace quarv::test
