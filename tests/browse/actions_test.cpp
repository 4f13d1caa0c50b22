// Adding, changing, deleting and copying records through the form, and
// what the list shows afterwards.
#include "browse_fixture.h"

namespace quarv::test {
namespace {

using namespace key;

// A record deleted behind the browse's back, the buffer left as it was.
void deleteBehindTheBrowse(long pointer) {
  DirRecord kept = DIR;
  DIRECT.GET(pointer);
  DIRECT.DELETE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  DIR = kept;
}

class Actions : public BrowseTest {
 protected:
  BrowseList list =
      directoryByLastName(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(Actions, ChangeRebuildsAroundTheRecordAtItsNewPlace) {
  addNumbered(40);
  form.then(TestForm::save([] { DIR.LASTNAME = "NAME20A"; }));
  term.keys({Down, Down, Enter});
  run(list);
  ASSERT_EQ(form.calls.size(), 1u);
  EXPECT_EQ(form.calls[0].action, 2);
  EXPECT_EQ(form.calls[0].record.LASTNAME, "NAME03");
  EXPECT_NE(form.calls[0].pointer, 0);
  EXPECT_EQ(listed().front(), "NAME19");
  EXPECT_EQ(barRow(), 3);
  EXPECT_EQ(barName(), "NAME20A");
}

TEST_F(Actions, CancelledChangeRedrawsNothing) {
  addNumbered(40);
  long second = DIRECT.POINTER() - 38;
  // The form deletes NAME02 behind the browse's back and is cancelled: the
  // page is not rebuilt, so NAME02 is still listed.
  form.then([second] { deleteBehindTheBrowse(second); });
  term.keys({Down, Down, Enter});
  run(list);
  EXPECT_EQ(listed(), numberedRange(1, 16));
  EXPECT_EQ(barRow(), 3);
}

TEST_F(Actions, Delete) {
  addNumbered(40);
  auto without = [](int from, int to, int gone) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) {
      if (i != gone) v.push_back(numbered(i));
    }
    return v;
  };
  std::vector<int> lastPageRow5{CtrlPgDn};
  for (int i = 0; i < 11; ++i) lastPageRow5.push_back(Up);
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::vector<std::string> after;
    std::string barName;  // on row 5
  } cases[] = {
      // each case deletes one more record of the same file
      {"row 5 with 16 to follow: the same first record, the next under the bar",
       {Down, Down, Down, Down},
       without(1, 17, 5),
       "NAME06"},
      {"row 5 of the last page: the records above move down", lastPageRow5, without(24, 40, 29),
       "NAME28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    attachTerminal(&term);
    term.clearScript();
    form.then(TestForm::save());
    term.keys(c.keys).key(Del);
    run(list);
    ASSERT_FALSE(form.calls.empty());
    EXPECT_EQ(form.calls.back().action, 3);
    EXPECT_EQ(listed(), c.after);
    EXPECT_EQ(barRow(), 5);
    EXPECT_EQ(barName(), c.barName);
  }
}

TEST_F(Actions, DeletingTheLastRowOfAShortListBlanksIt) {
  addNumbered(5);
  form.then(TestForm::save());
  term.keys({Down, Down, Down, Down, Del});
  run(list);
  EXPECT_EQ(listed(), numberedRange(1, 4));
  EXPECT_TRUE(text(11, 2, 77).empty());
  EXPECT_EQ(barRow(), 1);
}

TEST_F(Actions, CancelledDeleteKeepsThePage) {
  addNumbered(5);
  form.then(TestForm::cancel());
  term.keys({Down, Del});
  run(list);
  EXPECT_EQ(listed(), numberedRange(1, 5));
  EXPECT_EQ(barRow(), 2);
  EXPECT_EQ(DIRECT.RECORDS(), 5);
}

TEST_F(Actions, InsAddsABlankRecordAndListsItUnderTheBar) {
  addNumbered(40);
  addDir("SMITH", "ANN", "", "memo of Ann");
  // A cancelled change leaves SMITH and its memo in the buffer; Ins starts
  // blank all the same.
  form.then(TestForm::cancel());
  form.then(TestForm::save([] { DIR.LASTNAME = "NAME10A"; }));
  term.keys({CtrlPgDn, Enter, Ins});
  run(list);
  ASSERT_EQ(form.calls.size(), 2u);
  EXPECT_EQ(form.calls[0].record.MEMO, "memo of Ann");
  EXPECT_EQ(form.calls[1].action, 1);
  EXPECT_EQ(form.calls[1].pointer, 0);
  EXPECT_EQ(form.calls[1].record, DirRecord{});  // fields and memo blank
  EXPECT_EQ(listed().front(), "NAME09");
  EXPECT_EQ(barName(), "NAME10A");
  EXPECT_EQ(barRow(), 3);
}

// Text typed ahead of a key of the list does not swallow it: the key acts,
// and the text goes to the locator after it.
TEST_F(Actions, KeysTypedAheadOfTextStillAct) {
  addNumbered(20);
  for (int k : {Ins, Enter, Del, CtrlC, CtrlM}) {
    SCOPED_TRACE(::testing::Message() << "key " << k);
    attachTerminal(&term);
    term.clearScript();
    form.reset();
    term.key(k).type("NAME15");
    run(list);
    ASSERT_EQ(form.calls.size(), 1u);
    EXPECT_EQ(form.calls[0].action, k == Enter ? 2 : k == Del ? 3 : 1);
    EXPECT_EQ(barName(), "NAME15");
  }
}

TEST_F(Actions, CopyKeyAddsACopyWithTheMemo) {
  addDir("ADAMS");
  long smith = addDir("SMITH", "ANN", "4711", "memo of Ann");
  addDir("TAYLOR");
  form.then(TestForm::save([] { DIR.FIRSTNAM = "BOB"; }));
  term.keys({Down, CtrlC});
  run(list);
  ASSERT_EQ(form.calls.size(), 1u);
  const FormCall& call = form.calls[0];
  EXPECT_EQ(call.action, 1);
  EXPECT_EQ(call.pointer, 0);  // a new record
  EXPECT_EQ(call.record.LASTNAME, "SMITH");
  EXPECT_EQ(call.record.FIRSTNAM, "ANN");
  EXPECT_EQ(call.record.EXT, "4711");
  EXPECT_EQ(call.record.MEMO, "memo of Ann");
  EXPECT_EQ(DIRECT.RECORDS(), 4);
  DIRECT.GET(smith);
  EXPECT_EQ(DIR.FIRSTNAM, "ANN");  // the record copied from is unchanged
  EXPECT_EQ(listed(), (std::vector<std::string>{"ADAMS", "SMITH", "SMITH", "TAYLOR"}));
  EXPECT_EQ(barRow(), 3);
  EXPECT_EQ(text(9, 16, 10), "BOB");
}

TEST_F(Actions, MultipleAddStartsEachFormFromTheRecordAddedBefore) {
  addNumbered(3);
  form.then(TestForm::save([] {
    DIR.LASTNAME = "MULTI1";
    DIR.EXT = "100";
    DIR.MEMO = "typed memo";  // a saved copy holds no memo
  }));
  form.then(TestForm::save([] { DIR.LASTNAME = "MULTI2"; }));
  form.then(TestForm::cancel());
  term.keys({CtrlM});
  run(list);
  ASSERT_EQ(form.calls.size(), 3u);
  EXPECT_EQ(form.calls[0].record, DirRecord{});  // nothing saved yet: blank
  EXPECT_EQ(form.calls[1].record.LASTNAME, "MULTI1");
  EXPECT_EQ(form.calls[2].record.LASTNAME, "MULTI2");
  EXPECT_EQ(form.calls[2].record.EXT, "100");
  for (const FormCall& c : form.calls) {
    EXPECT_EQ(c.action, 1);
    EXPECT_EQ(c.pointer, 0);
    EXPECT_TRUE(c.record.MEMO.blank());
  }
  EXPECT_EQ(DIRECT.RECORDS(), 5);
  EXPECT_EQ(barName(), "MULTI2");
}

// The saved copy lasts from one opening of a browse to the next.
TEST_F(Actions, SavedCopyLastsForTheRun) {
  addNumbered(3);
  form.then(TestForm::cancel());  // the copy is saved even when the add is cancelled
  term.keys({Down, CtrlC, Esc});
  browse(list);
  setLastKey(Enter);  // as the menu leaves it when it calls the browse again
  form.then(TestForm::cancel());
  term.keys({CtrlM});
  run(list);
  ASSERT_EQ(form.calls.size(), 2u);
  EXPECT_EQ(form.calls[1].record.LASTNAME, "NAME02");
  EXPECT_TRUE(form.calls[1].record.MEMO.blank());
}

TEST_F(Actions, RefusedFormLeavesThePageAndTheAction) {
  addNumbered(3);
  form.then([] { GLO.ACTION = 2; });  // as a form that was refused leaves it
  GLO.ACTION = 0;
  term.keys({Down, Enter});
  run(list);
  EXPECT_EQ(listed(), numberedRange(1, 3));
  EXPECT_EQ(barRow(), 2);
}

// The highlighted record deleted meanwhile, for each key that reads it:
// the notice, a key, and the first page.
class DeletedMeanwhile : public Actions, public ::testing::WithParamInterface<int> {};

TEST_P(DeletedMeanwhile, ShowsTheNoticeAndTheFirstPage) {
  addNumbered(20);
  long second = DIRECT.POINTER() - 18;
  // A cancelled change of NAME05 deletes NAME02 behind the browse's back;
  // the page still lists it.
  form.then([second] { deleteBehindTheBrowse(second); });
  term.recordFrames(true);
  term.keys({Down, Down, Down, Down, Enter, Up, Up, Up, GetParam()}).idle().key('x');
  run(list);
  EXPECT_EQ(form.calls.size(), 1u);  // the form was not called again
  bool noticed = false;
  for (const Frame& f : term.history()) {
    std::string s;
    for (const auto& line : f)
      for (const Cell& c : line) s += static_cast<char>(c.ch);
    noticed = noticed || s.find("Record Was Deleted!") != std::string::npos;
  }
  EXPECT_TRUE(noticed);
  EXPECT_EQ(lastKey(), 'x');  // the notice took it
  std::vector<std::string> expected{"NAME01"};
  for (int i = 3; i <= 17; ++i) expected.push_back(numbered(i));
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(barRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, DeletedMeanwhile, ::testing::Values(Enter, CtrlEnter, Del, CtrlC));

}  // namespace
}  // namespace quarv::test
