// Saving an update form: the check against another station's change, a
// record that vanished meanwhile, a duplicate key, the level checks and a
// failure that ends the program.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "forms/form.h"
#include "forms/forms.h"
#include "services/values/program_end.h"
#include "services/values/text.h"
#include "support/error_check_end.h"

namespace quarv::test {
namespace {

// The result is 31 columns, 30 for the centred text and a blank. That is the width the tests read
// from the action line, and "Changed By Another user/station" fills it exactly.
std::string centred(std::string_view text) { return centre(text, 30) + " "; }

class SaveTest : public FormTest {
 protected:
  // UP_DIRECTOR2 opens at row 3, column 11 under a list bar on row 10.
  std::string dirAt(int r, int c, int w) const { return term.row(3 + r - 1, 11 + c - 1, w); }
  // Rows and columns count from 1 inside the form, as in dirAt: dirCursorAt(6, 17) is true when
  // the screen cursor stands at row 8, column 27.
  bool dirCursorAt(int r, int c) const {
    return term.cursor().row == 3 + r - 1 && term.cursor().col == 11 + c - 1;
  }
  // Opens the same DIRECT.DAT that the form works on, so a put or remove through it reaches the
  // form as another user's write.
  Station<DirRecord> directStation() { return {layouts::DIRECT, path("DIRECT.DAT")}; }
};

// --- Another station ------------------------------------------------------

TEST_F(SaveTest, AnotherStationsChangeIsShownAndALaterSaveSucceeds) {
  struct Case {
    const char* name;
    void (*change)(DirRecord&);
    int row, col, width;  // where the form shows the change
    const char* shown;
  };
  // The second case leaves the fields as they were and alters the memo alone, so the form's
  // comparison has to cover the memo as well as the record.
  const Case cases[] = {
      {"a field", [](DirRecord& r) { r.EXT = "5555"; }, 7, 42, 12, "5555        "},
      {"the memo only", [](DirRecord& r) { r.MEMO = "Moved to B3."; }, 11, 11, 15,
       "Moved to B3.   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    long p = seed(directRecord("Smith"));
    Station<DirRecord> other = directStation();
    DirRecord theirs = directRecord("Smith");
    c.change(theirs);
    // The terminal is shared by both cases, so the beeps are compared with the count at the start
    // of each case.
    int beeps = term.beeps();

    // This only queues the script; open() below runs it. The callback takes its turn among the
    // keys, so the other station writes after the form has read the record and before F10 asks for
    // the save.
    term.type("X").then([&] { other.put(p, theirs); });
    term.key(key::F(10)).then([&] {
      EXPECT_EQ(dirAt(4, 19, 31), "Changed By Another user/station");
      EXPECT_EQ(dirAt(c.row, c.col, c.width), c.shown);
      EXPECT_EQ(dirAt(6, 17, 12), "Smith       ");  // the edit is gone, visibly
      EXPECT_TRUE(dirCursorAt(6, 17));
      EXPECT_EQ(term.beeps() - beeps, 1);
      EXPECT_EQ(*other.get(p), theirs);  // nothing of theirs was overwritten
    });
    // After the conflict the form holds the other station's version. The Y replaces the whole last
    // name there, and the second F10 saves it because nothing has changed since.
    term.type("Y").key(key::F(10));
    open(UP_DIRECTOR2, 2, DIRECT, p);

    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_EQ(GLO.ACTION, 0);
    // The expected record is the other station's version plus the new last name: their change
    // survives and the first edit, X, does not.
    DirRecord both = theirs;
    both.LASTNAME = "Y";
    EXPECT_EQ(*other.get(p), both);
  }
}

TEST_F(SaveTest, EveryNewChangeOfAnotherStationIsCaught) {
  long p = seed(directRecord("Smith"));
  Station<DirRecord> other = directStation();
  // second is copied before EXT is set, so the line below gives it the same EXT again. Against
  // first it then differs in LOCCODE alone, and only a comparison with the version shown last can
  // catch it.
  DirRecord first = directRecord("Smith"), second = first;
  first.EXT = "1111";
  second.EXT = "1111", second.LOCCODE = "ANNEX";

  term.type("X").then([&] { other.put(p, first); });
  // This write falls between the first conflict and the next F10. The form has taken over first by
  // then, so a second conflict must follow although nothing was typed in between.
  term.key(key::F(10)).then([&] { other.put(p, second); });
  term.key(key::F(10)).then([&] {
    EXPECT_EQ(dirAt(4, 19, 31), "Changed By Another user/station");
    EXPECT_EQ(dirAt(9, 16, 14), "ANNEX         ");
  });
  term.key('Z').key(key::F(10));
  open(UP_DIRECTOR2, 2, DIRECT, p);

  EXPECT_EQ(GLO.ACTION, 0);
  second.LASTNAME = "Z";
  EXPECT_EQ(*other.get(p), second);
  int updates = 0;
  // Each match adds 1. F10 is pressed three times, for two conflicts and one save, which gives 3.
  for (const LogRecord& r : log()) updates += r.ACT == "Update";
  EXPECT_EQ(updates, 3);  // every attempt to save is logged
}

TEST_F(SaveTest, ActionLineStaysDuringAPassThatStopsAtARequiredField) {
  // UPD_ADDRESS covers the display. Another station empties the company,
  // a required field; the second save's pass stops there, and the action
  // line still tells of the conflict, not of each field passed over.
  Station<AddRecord> other(layouts::ADDRESS, path("ADDRESS.DAT"));
  // The record starts with a company, so the required field can only become empty through the
  // other station's write.
  AddRecord mine;
  mine.LAST = "Baker", mine.FIRST = "Ida", mine.COMPANY = "Acme";
  long p = other.add(mine);
  AddRecord theirs = mine;
  theirs.COMPANY.clear();

  term.type("X").then([&] { other.put(p, theirs); });
  term.key(key::F(10)).then([&] {
    EXPECT_EQ(term.row(2, 48, 31), "Changed By Another user/station");
  });
  // Nothing is typed before this F10. The form holds their version with its empty company, so the
  // pass halts at that field, row 5, column 13, and writes nothing.
  term.key(key::F(10)).then([&] {
    EXPECT_EQ(term.cursor().row, 5);
    EXPECT_EQ(term.cursor().col, 13);
    EXPECT_EQ(term.row(2, 48, 31), "Changed By Another user/station");
    EXPECT_EQ(other.get(p)->COMPANY, "");
  });
  // Completing the field brings the usual action line back; until then the conflict message has to
  // stay.
  term.type("Acme Two").key(key::Enter).then([&] {
    EXPECT_EQ(term.row(2, 48, 31), centred("Record will be Changed"));
  });
  term.key(key::F(10));
  open(UPD_ADDRESS, 2, ADDRESS, p);

  EXPECT_EQ(GLO.ACTION, 0);
  // Built from theirs, not mine: the X typed before the conflict must not turn up in the saved
  // record.
  AddRecord saved = theirs;
  saved.COMPANY = "Acme Two";
  EXPECT_EQ(*other.get(p), saved);
}

TEST_F(SaveTest, ADeleteOfARecordChangedMeanwhileAsksAgainOverTheNewVersion) {
  long p = seed(directRecord("Smith"));
  Station<DirRecord> other = directStation();
  DirRecord theirs = directRecord("Smythe");
  // The callback comes before the first key, so the record changes while the delete prompt waits.
  // The Enter that confirms the delete must show Smythe and leave the record in place.
  term.then([&] { other.put(p, theirs); }).key(key::Enter).then([&] {
    EXPECT_EQ(dirAt(4, 19, 31), "Changed By Another user/station");
    EXPECT_EQ(dirAt(6, 17, 12), "Smythe      ");
    EXPECT_TRUE(other.get(p).has_value());
  });
  // The second Enter confirms over the version now on display, and only this one deletes.
  term.key(key::Enter);
  open(UP_DIRECTOR2, 3, DIRECT, p);
  EXPECT_EQ(GLO.ACTION, 0);
  EXPECT_FALSE(other.get(p).has_value());
}

// --- A record that vanished -------------------------------------------------

TEST_F(SaveTest, AChangedRecordThatVanishedIsWrittenAnew) {
  long p = seed(directRecord("Smith"));
  Station<DirRecord> other = directStation();
  // The record goes after the edit has begun, so the save finds nothing to write back to.
  term.type("X").then([&] { other.remove(p); }).key(key::F(10));
  open(UP_DIRECTOR2, 2, DIRECT, p);

  EXPECT_EQ(GLO.ACTION, 0);
  auto all = other.all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].LASTNAME, "X");
  // The record is added under a new number instead of going back to p, and DIRECT is left standing
  // on the new one.
  EXPECT_NE(DIRECT.POINTER(), p);
  EXPECT_EQ(other.get(DIRECT.POINTER())->LASTNAME, "X");
}

TEST_F(SaveTest, ADeletedRecordThatVanishedEndsTheDeleteAsDone) {
  long p = seed(directRecord("Smith"));
  Station<DirRecord> other = directStation();
  // The removal happens while the prompt is up, so the confirmed delete finds its work already
  // done. It must end with ACTION 0, like a delete of its own.
  term.then([&] { other.remove(p); }).key(key::Enter);
  open(UP_DIRECTOR2, 3, DIRECT, p);

  EXPECT_EQ(GLO.ACTION, 0);
  EXPECT_TRUE(other.all().empty());
  // The stream is good only if ERROR.LOG exists, so a failed open shows that no error was logged.
  std::ifstream errors(path("ERROR.LOG"));
  EXPECT_FALSE(errors.good()) << "no fatal error";
  // The hold was released: another station writes at once.
  EXPECT_GT(other.add(directRecord("Jones")), 0);
}

// --- Duplicate key ------------------------------------------------------------

// No file behind the program's forms has a unique key, so the duplicate
// key is shown on a form of the same behaviour over a small file that has
// one:
//   CODES.DAT  COD:CODE text 4 (unique, case folded), COD:NAME text 10,
//              memo COD:NOTE 2 lines of 10
struct CodeRecord {
  // CODE takes bytes 0 to 3 and NAME bytes 4 to 13, the 14 bytes of recordLength in the layout
  // below. NOTE is the memo, 2 lines of 10, and is not counted there.
  Text<4> CODE;
  Text<10> NAME;
  Text<20> NOTE;
  bool operator==(const CodeRecord&) const = default;
};

const FileLayout kCodesLayout{
    .name = "CODES",
    .diskName = "CODES.DAT",
    .prefix = "COD",
    .recordLength = 14,
    .fields = {{"COD:CODE", FieldType::Text, 4, 0}, {"COD:NAME", FieldType::Text, 10, 4}},
    .keys = {{"COD:BY_CODE", {0}, true, true}},
    .memoName = "COD:NOTE",
    .memoLines = 2,
    .memoWidth = 10,
};

// CODES reads and writes through this one buffer and the screen's entries are bound to its fields,
// so a test can compare COD with what was typed.
CodeRecord COD;
RecordFile CODES(kCodesLayout, &COD, COD.NOTE.bytes.data());

// Built at the first call and kept. The numbers beside the items count from 0: the Display is 0,
// the last Pass 5 and the Pause 6.
const Screen& codesScreen() {
  static const Screen s{
      .rows = 6,
      .cols = 40,
      .row = 1,
      .col = 1,
      .items = {
          Display{.row = 1, .col = 1, .var = actionLine()}, Pass{.row = 1, .col = 32},  // 1
          Entry{.row = 3, .col = 1, .var = COD.CODE, .required = true},
          Entry{.row = 3, .col = 10, .var = COD.NAME, .required = true},
          TextBox{.row = 4, .col = 1, .rows = 2, .cols = 10, .memo = COD.NOTE},
          Pass{.row = 5, .col = 30},   // 5 last
          Pause{.row = 5, .col = 30},  // 6 delete prompt
      }};
  return s;
}

void UP_CODES() { runForm({.name = "UP_CODES", .file = &CODES, .screen = codesScreen}); }

class DuplicateKeyTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    CODES.setPath(path("CODES.DAT"));
    CODES.CREATE();
    CODES.CLOSE();
    // Reopened shared, since the form and the station below have the file open at the same time.
    CODES.SHARE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    other.emplace(kCodesLayout, path("CODES.DAT"));
    a1 = other->add(code("A1", "Alice"));
    b2 = other->add(code("B2", "Bert"));
  }
  // Closes in the reverse order of SetUp: the station, then CODES, then the base fixture.
  void TearDown() override {
    other.reset();
    CODES.CLOSE();
    SaveTest::TearDown();
  }
  static CodeRecord code(std::string_view c, std::string_view n) {
    CodeRecord r;
    r.CODE = c, r.NAME = n;
    return r;
  }
  // Optional, so that the station can be opened after CODES.DAT exists and closed before the base
  // fixture is torn down.
  std::optional<Station<CodeRecord>> other;
  long a1 = 0, b2 = 0;
};

TEST_F(DuplicateKeyTest, AnAddWithAKeyThatExistsKeepsTheTypedValues) {
  // The key folds case, so a1 collides with the A1 from SetUp although the letters differ.
  term.type("a1").key(key::Enter).type("Bob").key(key::Enter);
  term.keys({key::Enter, key::Enter}).then([&] {
    EXPECT_EQ(term.row(1, 1, 31), centred("CREATES DUPLICATE KEY"));
    EXPECT_EQ(term.row(3, 1, 4), "a1  ");
    EXPECT_EQ(term.row(3, 10, 10), "Bob       ");
    EXPECT_EQ(term.cursor().row, 3);
    EXPECT_EQ(term.cursor().col, 1);
    EXPECT_EQ(other->all().size(), 2u);
  });
  // The cursor is back on the code, so B replaces a1 while Bob stays as typed. The add then
  // succeeds as the third record.
  term.type("B").key(key::F(10));  // typed over the key
  open(UP_CODES, 1, CODES);

  EXPECT_EQ(GLO.ACTION, 0);
  EXPECT_EQ(COD, code("B", "Bob"));
  EXPECT_EQ(*other->get(CODES.POINTER()), code("B", "Bob"));
  EXPECT_EQ(other->all().size(), 3u);
}

TEST_F(DuplicateKeyTest, AChangeToAKeyThatExistsWritesNothingAndReleasesTheRecord) {
  term.key(key::CtrlEnd).type("A1").key(key::F(10)).then([&] {
    EXPECT_EQ(term.row(1, 1, 31), centred("CREATES DUPLICATE KEY"));
    EXPECT_EQ(term.row(3, 1, 4), "A1  ");
    // Released: another station writes without waiting for the form.
    other->put(a1, code("A1", "Alma"));
  });
  term.keys({key::CtrlEsc, key::CtrlEsc});
  open(UP_CODES, 2, CODES, b2);

  // ACTION keeps the 2 it was opened with, because the form was left without a save; a completed
  // one sets it to 0.
  EXPECT_EQ(GLO.ACTION, 2);
  EXPECT_EQ(*other->get(b2), code("B2", "Bert"));
  EXPECT_EQ(*other->get(a1), code("A1", "Alma"));
}

// --- Levels -------------------------------------------------------------------

TEST_F(SaveTest, ALevel9UserIsRefusedEveryForm) {
  struct Case {
    const char* name;
    void (*form)();
    RecordFile* file;
  };
  const Case cases[] = {
      {"UP_DIRECTOR2", UP_DIRECTOR2, &DIRECT},   {"UP_DIRECTORY", UP_DIRECTORY, &DIRECT},
      {"UPD_MISCNBRS", UPD_MISCNBRS, &MISCNBRS}, {"UP_REFER", UP_REFER, &REFERENC},
      {"UPD_ADDRESS", UPD_ADDRESS, &ADDRESS},
  };
  // A higher number means fewer rights: the forms ask for level 8 or lower, so 9 is turned away
  // before any record is shown.
  GLO.USERLEVEL = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = log().size();
    term.then([&] { EXPECT_EQ(term.row(11, 21, 40), "Sorry, access to this procedure requires"); });
    term.key(key::Enter);
    open(c.form, 1, *c.file);
    EXPECT_EQ(GLO.ACTION, 1);
    auto records = log();
    ASSERT_EQ(records.size(), before + 1);
    const LogRecord& r = records.back();
    EXPECT_EQ(r.MENUCHOICE, c.name);
    EXPECT_EQ(r.DENIED, "DENIED");
    EXPECT_EQ(r.DENIEDLEVEL, 8);
    // The refusal comes on entering the form, before an action is tried, so ACT is blank.
    EXPECT_EQ(r.ACT, "");
    EXPECT_EQ(r.USERID, "ANNA");
    EXPECT_EQ(r.PROGRAMID, "direct");
    EXPECT_EQ(r.ACCESSDATE, today());
    EXPECT_EQ(r.ACCESSTIME, now());
  }
}

TEST_F(SaveTest, ALevel7UserReadsARecordButCannotChangeAddOrDelete) {
  // Level 7 passes the check for 8 on entry and fails the one for 6 on writing.
  GLO.USERLEVEL = 7;
  struct Case {
    const char* name;
    int action;
    std::vector<int> keys;  // the keys up to the refusal; a key ends the notice
    const char* act;
  };
  const Case cases[] = {
      {"change", 2, {'X', key::F(10)}, "Update"},
      {"add", 1, {}, "Add"},
      {"delete", 3, {}, "Delete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Station<DirRecord> s = directStation();
    long p = seed(directRecord("Smith"));
    std::size_t before = log().size();
    if (c.action == 2) {
      term.then([&] { EXPECT_EQ(dirAt(6, 17, 12), "Smith       "); });  // it can be read
    }
    // Add and delete have no keys here: their notice comes up at once, while a change is refused
    // only when F10 tries to save.
    term.keys(c.keys).then(
        [&] { EXPECT_EQ(term.row(11, 21, 40), "Sorry, access to this procedure requires"); });
    term.key(key::Enter);
    open(UP_DIRECTOR2, c.action, DIRECT, c.action == 1 ? 0 : p);

    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_EQ(GLO.ACTION, c.action);
    EXPECT_EQ(*s.get(p), directRecord("Smith"));
    if (c.action == 2) {  // the edit is dropped
      EXPECT_EQ(DIR, directRecord("Smith"));
    }
    auto records = log();
    // Two lines per case: the entry that was allowed, with ACT blank, then the refused action with
    // its name.
    ASSERT_EQ(records.size(), before + 2);
    EXPECT_EQ(records[before].ACT, "");
    EXPECT_EQ(records[before].DENIED, "");
    EXPECT_EQ(records[before + 1].ACT, c.act);
    EXPECT_EQ(records[before + 1].DENIED, "DENIED");
    EXPECT_EQ(records[before + 1].DENIEDLEVEL, 6);
  }
  Station<DirRecord> s = directStation();
  // One Smith is seeded for each of the three cases. The check of p inside the loop shows that the
  // delete removed nothing, so an added record would make four.
  EXPECT_EQ(s.all().size(), 3u);  // the add wrote nothing
}

// --- A failure that ends the program --------------------------------------------

TEST_F(SaveTest, AHoldThatCannotBeHadEndsTheProgramThroughTheErrorCheck) {
  // In this style the child process starts the test program anew and runs this test from the top,
  // so the seeding below happens there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  long p = seed(directRecord("Smith"));
  // The other station takes its hold after the form has read the record, and the waits are cut to
  // 50 ms so that F10 soon gives up. The child must exit with code 1, and its stderr must match
  // the logged line with error 43.
  EXPECT_EXIT(
      {
        Station<DirRecord> other = directStation();
        RecordFile::setLockWait(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
        // What the error log holds, for the test to read on stderr.
        onProgramEnd([this] {
          std::ifstream in(path("ERROR.LOG"));
          std::cerr << in.rdbuf() << std::flush;
        });
        term.type("X").then([&] { other.file().HOLD(); }).key(key::F(10)).key(key::Enter);
        open(UP_DIRECTOR2, 2, DIRECT, p);
      },
      testing::ExitedWithCode(1), "\"26/01/05\",\" 9:05\",43,\"RECORD IS ALREADY HELD\",\"\"");
}

// Refused at the save, the form brings the file's record back for its
// caller: a read that fails there ends in the error check rather than
// leaving the edits in the buffer as if they were the file's.
TEST_F(SaveTest, AReadThatFailsAfterARefusedChangeEndsInTheErrorCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GLO.USERLEVEL = 7;
  long p = seed(directRecord("Smith"));
  EXPECT_EXIT(
      {
        showErrorLogAtEnd();
        term.type("X").then([&] { DIRECT.injectReadFault(err::OsError); });
        term.key(key::F(10)).key(key::Enter);  // the refusal's notice
        open(UP_DIRECTOR2, 2, DIRECT, p);
      },
      testing::ExitedWithCode(1), errorLogLineOf(err::OsError, ""));
}

// The record read again under the hold is the one the save compares: a
// read that fails there (a disk that fails, a damaged page) is no conflict
// and no missing record, and nothing is written.
TEST_F(SaveTest, AReadThatFailsAtTheSaveEndsInTheErrorCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  long p = seed(directRecord("Smith"));
  for (int code : {err::OsError, err::InvalidDataFile}) {
    EXPECT_EXIT(
        {
          showErrorLogAtEnd();
          term.type("X").then([&] { DIRECT.injectReadFault(code); }).key(key::F(10));
          open(UP_DIRECTOR2, 2, DIRECT, p);
        },
        testing::ExitedWithCode(1), errorLogLineOf(code, ""))
        << code;
    Station<DirRecord> s = directStation();
    EXPECT_EQ(s.all().at(0), directRecord("Smith"));
  }
}

}  // namespace
}  // namespace quarv::test
