// The browse's pages: the empty list, short lists, the page edges, the
// page keys.
#include "browse_fixture.h"
#include "support/error_check_end.h"

namespace quarv::test {
namespace {

using namespace key;

// Drives the browse through its page keys and the edges of the file, with the scripted test form
// in place of a real one. The usual test adds numbered records, scripts keys and calls run(), then
// compares the names listed and the bar row. Where the browse ends by itself, browse() is called
// directly, as run() expects the script to run out.
class Paging : public BrowseTest {
 protected:
  BrowseList list = directoryByLastName("SHO_PAGING");
};

// A read that fails is no end of the list: a page, the next page or the
// locator that meets one ends the program through the error check, never
// a list that looks short or a bar on the last record.
TEST_F(Paging, AReadThatFailsEndsInTheErrorCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  addNumbered(40);
  const struct {
    const char* what;
    int code;
    long after;  // rows read well before it (the first page reads 16)
    std::vector<int> keys;
  } cases[] = {
      {"the first page, locked", err::RecordHeld, 5, {}},
      {"the next page, the disk", err::OsError, 20, {PgDn}},
      {"the previous page, damaged", err::InvalidDataFile, 36, {PgDn, PgUp}},
      {"the locator, locked", err::RecordHeld, 16, {'N'}},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          showErrorLogAtEnd();
          term.keys(c.keys);
          DIRECT.injectReadFault(c.code, c.after);
          browse(list);
        },
        ::testing::ExitedWithCode(1), errorLogLineOf(c.code, ""))
        << c.what;
  }
}

TEST_F(Paging, EmptyFileOpensTheAddFormAndCancellingEndsTheBrowse) {
  // cancel() does nothing, so GLO.ACTION is still 1 when the form returns; save() would set it to
  // 0.
  form.then(TestForm::cancel());
  browse(list);  // returns: no key is read at all
  ASSERT_EQ(form.calls.size(), 1u);
  EXPECT_EQ(form.calls[0].action, 1);
  EXPECT_EQ(form.calls[0].pointer, 0);
  EXPECT_TRUE(form.calls[0].record.LASTNAME.blank());
  EXPECT_EQ(term.keysLeft(), 0u);
  EXPECT_EQ(GLO.ACTION, 0);  // as it was before the browse
}

TEST_F(Paging, EmptyFileSavedFromTheAddFormShowsTheOneRecordUnderTheBar) {
  // The name is set before save() reaches DIRECT.ADD(), so it is part of the stored record.
  form.then(TestForm::save([] { DIR.LASTNAME = "SMITH"; }));
  run(list);
  EXPECT_EQ(listed(), std::vector<std::string>{"SMITH"});
  EXPECT_EQ(barRow(), 1);
}

TEST_F(Paging, ShortListLeavesRowsBlankAndTheBarReturnsToRowOne) {
  addNumbered(5);
  term.keys({Down, Down, Down, Down});
  run(list);
  EXPECT_EQ(barRow(), 5);
  attachTerminal(&term);
  term.keys({Down, Down, Down, Down, Down});  // the last: nothing after the last record
  run(list);
  EXPECT_EQ(listed(), numberedRange(1, 5));
  // Screen row 12 is list row 6, the first one after the five records.
  EXPECT_TRUE(text(12, 2, 77).empty());
  EXPECT_EQ(barRow(), 1);  // the bar does not rest on a blank row
}

// 40 records NAME01 .. NAME40: the keys and the page they leave.
TEST_F(Paging, PageKeys) {
  addNumbered(40);
  auto times = [](int n, int k) { return std::vector<int>(static_cast<std::size_t>(n), k); };
  auto then = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // From 1 to 16, PgDn gives 17 to 32. Just eight records follow, so the next PgDn shows the last
  // full page, 25 to 40.
  struct Case {
    const char* what;
    std::vector<int> keys;
    int first, last;  // records listed on rows 1 and 16
    int bar;          // bar row
  } cases[] = {
      {"Up on the first record", {Up}, 1, 16, 1},
      {"Down on row 16 scrolls one record", then(times(15, Down), {Down}), 2, 17, 16},
      {"and Up on row 1 scrolls back", then(times(16, Down), then(times(15, Up), {Up})), 1, 16, 1},
      {"PgDn keeps the bar row", {Down, Down, PgDn}, 17, 32, 3},
      {"PgDn to the end: the last 16, bar on the last", {PgDn, PgDn}, 25, 40, 16},
      {"PgDn on the last page", {PgDn, PgDn, PgDn}, 25, 40, 16},
      {"PgUp on the first page: row 1", {Down, Down, Down, PgUp}, 1, 16, 1},
      {"PgUp from the second page", {Down, Down, Down, Down, PgDn, PgUp}, 1, 16, 5},
      {"PgUp near the start: the first page, row 1",
       {Down, Down, Down, Down, PgDn, Down, Down, PgUp, PgUp},
       1,
       16,
       1},
      {"Ctrl-PgDn: the last 16, bar on the last", {CtrlPgDn}, 25, 40, 16},
      {"Down on the last record of the file", {CtrlPgDn, Down}, 25, 40, 16},
      {"Ctrl-PgUp: the first 16, row 1", {CtrlPgDn, Up, Up, CtrlPgUp}, 1, 16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    attachTerminal(&term);
    term.clearScript();
    term.keys(c.keys);
    run(list);
    EXPECT_EQ(listed(), numberedRange(c.first, c.last));
    EXPECT_EQ(barRow(), c.bar);
  }
}

TEST_F(Paging, PageDownWithFewerThanSixteenPutsTheBarOnTheLast) {
  addNumbered(5);
  term.keys({PgDn});
  run(list);
  EXPECT_EQ(listed(), numberedRange(1, 5));
  // Down past the last record sends the bar to row 1, but PgDn leaves it on the last record.
  EXPECT_EQ(barRow(), 5);
}

TEST_F(Paging, EscBacksOutAndCtrlEscLeavesAtOnce) {
  addNumbered(3);
  for (int k : {Esc, CtrlEsc}) {
    attachTerminal(&term);
    // 7 is none of the requests 1 to 3 that the test form carries out; the caller's value must be
    // there again after the browse.
    GLO.ACTION = 7;
    term.keys({Down, k});
    browse(list);
    EXPECT_EQ(GLO.ACTION, 7);
    EXPECT_EQ(term.keysLeft(), 0u);
  }
}

}  // namespace
}  // namespace quarv::test
