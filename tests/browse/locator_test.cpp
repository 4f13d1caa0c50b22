// The locator: typed text becomes a position in the list.
#include <algorithm>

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
