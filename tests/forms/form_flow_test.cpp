// How input flows through an update form: leaving, the lose-changes
// prompt, the delete prompt, Esc in a field, the completion pass and the
// memo. Shown on UP_DIRECTOR2, which a list bar on row 10 places at row 3,
// column 11.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "forms/forms.h"
#include "services/values/text.h"

namespace quarv::test {
namespace {

// Runs the directory form on a scripted terminal and checks the display, the data file, the log
// and GLO.ACTION. Each test first queues its keys and then() checks on term, because open() runs
// the form to its end and takes the keys as it goes. A then() check sees the form as the keys
// queued before it left it, while checks after open() see the finished result. Where keysLeft() is
// compared with 0, it proves that the form used the whole script and did not leave early.
constexpr int kTop = 3, kLeft = 11;

class DirectoryFormTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Recording must be on before a form runs, since askedSince() searches the recorded frames.
    term.recordFrames(true);
  }

  // Text at a row and column of the form, in the last presented frame.
  std::string at(int r, int c, int w) const { return term.row(kTop + r - 1, kLeft + c - 1, w); }
  // Takes form positions, counted from 1: form row 6, column 17 is display row 8, column 27, where
  // the last name begins.
  bool cursorAt(int r, int c) const {
    return term.cursor().row == kTop + r - 1 && term.cursor().col == kLeft + c - 1;
  }
  std::string actionLine() const { return at(4, 19, 31); }
  // The lose-changes window is at display row 18, column 20.
  bool asking() const { return term.row(19, 35, 13) == "Lose Changes?"; }
  // Whether any frame presented from the frame numbered `from` on showed
  // the lose-changes window.
  bool askedSince(std::size_t from) const {
    // Looks back through the frames, because by the end of a run the window has closed again and
    // asking() can no longer see it. The frame arrays count from 0, so index 18 is display row 19,
    // the row asking() reads, and columns 35 to 47 hold the 13 characters of the question.
    const auto& h = term.history();
    for (std::size_t i = from; i < h.size(); ++i) {
      std::string s;
      for (int c = 35; c < 48; ++c) s.push_back(static_cast<char>(h[i][18][c - 1].ch));
      if (s == "Lose Changes?") return true;
    }
    return false;
  }

  // Opens the data file itself instead of looking at DIR, so it shows what was really written. The
  // result is nullopt when the pointer has no record, as after a delete.
  std::optional<DirRecord> inFile(long pointer) {
    Station<DirRecord> s(layouts::DIRECT, path("DIRECT.DAT"));
    return s.get(pointer);
  }
  // Opening the form logs an entry with a blank act, so a run that saves a change reads
  // UP_DIRECTOR2/ and then UP_DIRECTOR2/Update.
  std::vector<std::string> logActs() {
    std::vector<std::string> acts;
    for (const LogRecord& r : log()) acts.push_back(r.MENUCHOICE.str() + "/" + r.ACT.str());
    return acts;
  }
};

TEST_F(DirectoryFormTest, LeavingWithoutChangesAsksNothing) {
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  // Esc in an unchanged field goes back one field, and from the first data field it leaves. Two
  // Enters therefore need three Esc: two to come back and one to leave.
  const Case cases[] = {
      {"Ctrl-Esc", {key::CtrlEsc}},
      {"F2", {key::F(2)}},
      {"Esc at the first data field", {key::Esc}},
      {"Esc back from further on", {key::Enter, key::Enter, key::Esc, key::Esc, key::Esc}},
      {"F9 back to the first field", {key::Enter, key::F(9), key::F(9)}},
      {"Ctrl-Esc in the memo",
       {key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter,
        key::Enter, key::CtrlEsc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long p = seed(directRecord("Smith"));
    std::size_t frames = term.history().size();
    term.keys(c.keys);
    open(UP_DIRECTOR2, 2, DIRECT, p);
    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_EQ(GLO.ACTION, 2);
    EXPECT_FALSE(askedSince(frames));
    EXPECT_EQ(*inFile(p), directRecord("Smith"));
    EXPECT_TRUE(GLO.MESSAGE.blank());
  }
  for (const std::string& act : logActs()) EXPECT_EQ(act, "UP_DIRECTOR2/");
}

TEST_F(DirectoryFormTest, LoseChangesPrompt) {
  struct Case {
    const char* name;
    std::vector<int> ask;      // after typing X over "Smith": keys that ask
    std::vector<int> ignored;  // keys the window lets pass, staying open
    std::vector<int> answer;   // the answer and what follows it
    int action;                // GLO.ACTION afterwards
    const char* lastName;      // in the file afterwards
  };
  // The first key typed in a field replaces its text, so X over Smith gives X, not Xmith. A key
  // that sends the user back from the window is used up there: n, Y saves XY, not XnY, and Y joins
  // the X because the field is still being edited. For the same reason Enter needs a second Enter
  // to move on.
  const Case cases[] = {
      {"Esc is ignored, Ctrl-Esc loses",
       {key::CtrlEsc},
       {key::Esc, key::Esc},
       {key::CtrlEsc},
       2,
       "Smith"},
      {"F9 is ignored, F2 loses", {key::F(2)}, {key::F(9)}, {key::F(2)}, 2, "Smith"},
      {"Ctrl-Enter saves", {key::CtrlEsc}, {}, {key::CtrlEnter}, 0, "X"},
      {"F10 saves", {key::F(2)}, {}, {key::F(10)}, 0, "X"},
      {"another key goes back to the field", {key::CtrlEsc}, {}, {'n', 'Y', key::F(10)}, 0, "XY"},
      {"Enter goes back too", {key::CtrlEsc}, {}, {key::Enter, key::Enter, key::F(10)}, 0, "X"},
      {"Esc back to the first field asks",
       {key::Enter, key::Esc, key::Esc},
       {key::Esc},
       {key::CtrlEsc},
       2,
       "Smith"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long p = seed(directRecord("Smith"));
    term.key('X').keys(c.ask).then([&] { EXPECT_TRUE(asking()); });
    // Checked after each ignored key, so that a key which closes the window too early is not
    // hidden by the answer that follows.
    for (int k : c.ignored) term.key(k).then([&] { EXPECT_TRUE(asking()); });
    term.keys(c.answer);
    open(UP_DIRECTOR2, 2, DIRECT, p);
    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_EQ(GLO.ACTION, c.action);
    EXPECT_EQ(inFile(p)->LASTNAME, c.lastName);
    // asking() reads the last presented frame, so the display is presented once more after the
    // form has returned.
    present();
    EXPECT_FALSE(asking());
  }
}

TEST_F(DirectoryFormTest, DeletePrompt) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool deleted;
    bool asked;
    int beeps;
  };
  // A key the prompt does not take beeps and counts as a change, so leaving afterwards asks first,
  // though Enter still deletes. With x and F3 each beeping once, that case expects 2. Up neither
  // beeps nor counts as a change.
  const Case cases[] = {
      {"Enter deletes", {key::Enter}, true, false, 0},
      {"Ctrl-Enter deletes", {key::CtrlEnter}, true, false, 0},
      {"F10 deletes", {key::F(10)}, true, false, 0},
      {"Esc leaves", {key::Esc}, false, false, 0},
      {"F9 leaves", {key::F(9)}, false, false, 0},
      {"Up comes back to the prompt", {key::Up, key::Up, key::Esc}, false, false, 0},
      {"another key is a change: a beep, then Esc asks",
       {'x', key::Esc, key::CtrlEsc},
       false,
       true,
       1},
      {"another key, then Enter deletes", {'x', key::F(3), key::Enter}, true, false, 2},
      {"Ctrl-Esc after a key asks", {'x', key::CtrlEsc, key::CtrlEsc}, false, true, 1},
      {"saving at the lose-changes prompt deletes", {'x', key::Esc, key::CtrlEnter}, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long p = seed(directRecord("Smith"));
    std::size_t frames = term.history().size();
    int beeps = term.beeps();
    term.then([&] {
      EXPECT_EQ(actionLine(), centre("Press Enter to Delete", 30) + " ");
      EXPECT_EQ(at(6, 17, 12), "Smith       ");
    });
    term.keys(c.keys);
    open(UP_DIRECTOR2, 3, DIRECT, p);
    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_EQ(inFile(p).has_value(), !c.deleted);
    EXPECT_EQ(GLO.ACTION, c.deleted ? 0 : 3);
    EXPECT_EQ(askedSince(frames), c.asked);
    EXPECT_EQ(term.beeps() - beeps, c.beeps);
  }
}

TEST_F(DirectoryFormTest, EscRestoresTheFieldThenMovesBack) {
  long p = seed(directRecord("Smith"));
  term.type("ZZ").then([&] { EXPECT_EQ(at(6, 17, 12), "ZZ          "); });
  term.key(key::Esc).then([&] {
    EXPECT_EQ(at(6, 17, 12), "Smith       ");
    EXPECT_TRUE(cursorAt(6, 17));
  });
  // Nothing is changed any more: the second Esc leaves without asking.
  term.key(key::Esc);
  open(UP_DIRECTOR2, 2, DIRECT, p);
  EXPECT_EQ(term.keysLeft(), 0u);
  EXPECT_EQ(GLO.ACTION, 2);
  EXPECT_FALSE(askedSince(0));
}

TEST_F(DirectoryFormTest, RequiredFieldStopsTheCompletionPass) {
  // F10 on an empty form stops at the blank last name and writes nothing, so record 1 does not
  // exist yet. The same run goes on from there: once Jones is typed, the second F10 saves, and the
  // file holds one record, not two.
  term.key(key::F(10)).then([&] {
    EXPECT_TRUE(cursorAt(6, 17));
    EXPECT_TRUE(inFile(1) == std::nullopt);
  });
  term.type("Jones").key(key::F(10));
  open(UP_DIRECTOR2, 1, DIRECT);
  EXPECT_EQ(GLO.ACTION, 0);
  Station<DirRecord> s(layouts::DIRECT, path("DIRECT.DAT"));
  ASSERT_EQ(s.all().size(), 1u);
  EXPECT_EQ(s.all()[0].LASTNAME, "Jones");
}

TEST_F(DirectoryFormTest, EnterDownTheMemoCompletesItAndSaves) {
  long p = seed(directRecord("Smith"));
  // Fields 2 to 9, then memo rows 1 and 2, a line on row 3, rows 4 to 7.
  for (int i = 0; i < 8; ++i) term.key(key::Enter);
  term.keys({key::Enter, key::Enter}).type("Room 12");
  term.keys({key::Enter, key::Enter, key::Enter, key::Enter}).then([&] {
    EXPECT_TRUE(cursorAt(17, 11));  // column 1 of the memo's last row
    EXPECT_EQ(GLO.ACTION, 2);
  });
  term.key(key::Enter);
  open(UP_DIRECTOR2, 2, DIRECT, p);
  EXPECT_EQ(term.keysLeft(), 0u);
  EXPECT_EQ(GLO.ACTION, 0);
  DirRecord expected = directRecord("Smith");
  std::string memo(expected.MEMO.view());
  // A memo row has 47 cells, so row 3 starts at offset 2 * 47 = 94. Only the seven typed
  // characters change; the rest of the memo must stay as it was.
  memo.replace(2 * 47, 7, "Room 12");
  expected.MEMO = memo;
  EXPECT_EQ(*inFile(p), expected);
  EXPECT_EQ(DIR, expected);
  EXPECT_EQ(DIRECT.POINTER(), p);
  EXPECT_EQ(logActs(), (std::vector<std::string>{"UP_DIRECTOR2/", "UP_DIRECTOR2/Update"}));
}

TEST_F(DirectoryFormTest, AddWritesTheRecordAndLeavesItCurrent) {
  term.type("Jones").key(key::Enter).type("Bo").key(key::Enter).type("HR").key(key::Enter);
  term.type("12").key(key::Enter).key(key::Enter).type("C1").key(key::Enter);
  term.type("Y").key(key::Enter).type("L").key(key::Enter).type("Desk by the window");
  term.key(key::F(10));
  open(UP_DIRECTOR2, 1, DIRECT);
  EXPECT_EQ(GLO.ACTION, 0);
  Station<DirRecord> s(layouts::DIRECT, path("DIRECT.DAT"));
  auto all = s.all();
  ASSERT_EQ(all.size(), 1u);
  DirRecord want;
  want.LASTNAME = "Jones", want.FIRSTNAM = "Bo", want.ORGCODE = "HR", want.EXT = "12";
  want.LOCCODE = "C1", want.COMMENT = "Y", want.EMPSTAT = "LEAVE";
  want.MEMO = "Desk by the window";
  EXPECT_EQ(all[0], want);
  EXPECT_EQ(DIR, want);
  EXPECT_EQ(*s.get(DIRECT.POINTER()), want);
  EXPECT_EQ(logActs(), (std::vector<std::string>{"UP_DIRECTOR2/", "UP_DIRECTOR2/Add"}));
  EXPECT_TRUE(GLO.MESSAGE.blank());
}

TEST_F(DirectoryFormTest, AKeyPressedInTheListCommandsNothing) {
  // The list opens the form on Ctrl-Enter (F10) as on Enter; that key is
  // still the last key when the form's first field passes input on.
  long p = seed(directRecord("Smith"));
  setLastKey(key::CtrlEnter);
  term.then([&] { EXPECT_TRUE(cursorAt(6, 17)); }).key(key::CtrlEsc);
  open(UP_DIRECTOR2, 2, DIRECT, p);
  EXPECT_EQ(GLO.ACTION, 2);
  EXPECT_EQ(logActs(), (std::vector<std::string>{"UP_DIRECTOR2/"}));
}

TEST_F(DirectoryFormTest, ChoiceFieldsTakeOnlyTheirTexts) {
  struct Case {
    int field;  // 8 look for memo, 9 employment status
    std::vector<int> keys;
    const char* stored;
  };
  // A letter picks the text that starts with it, in upper or lower case; one that fits none, like
  // Q or Z, leaves the first text. Right wraps round: two steps through N and Y lead back to N,
  // and four steps through the four status texts lead back to ACTIVE.
  const Case cases[] = {
      {8, {'Y'}, "Y"},          {8, {'y'}, "Y"},
      {8, {'Q'}, "N"},          {8, {key::Right, key::Right}, "N"},
      {9, {'L'}, "LEAVE"},      {9, {'f'}, "FORMER"},
      {9, {'o'}, "OTHER"},      {9, {'Z'}, "ACTIVE"},
      {9, {key::End}, "OTHER"}, {9, {key::Right, key::Right, key::Right, key::Right}, "ACTIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " -> " << c.stored);
    DirRecord r = directRecord("Smith");
    // Both choices are blanked so that a stored N or ACTIVE must come from the form, not from the
    // seeded record.
    r.COMMENT.clear(), r.EMPSTAT.clear();
    long p = seed(r);
    // Input starts in field 2, so reaching field 8 takes six Enters.
    for (int i = 2; i < c.field; ++i) term.key(key::Enter);
    term.keys(c.keys).keys({key::Enter, key::F(10)});
    open(UP_DIRECTOR2, 2, DIRECT, p);
    EXPECT_EQ(GLO.ACTION, 0);
    auto saved = inFile(p);
    EXPECT_EQ(c.field == 8 ? saved->COMMENT.str() : saved->EMPSTAT.str(), c.stored);
  }
}

}  // namespace
}  // namespace quarv::test
