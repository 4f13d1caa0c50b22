// The five update forms as their users see them: each screen, where it is
// placed, its colours, its memo and the keys that only UPD_MISCNBRS takes.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "forms/forms.h"
#include "services/values/text.h"

namespace quarv::test {
namespace {

// Checks four update forms on a scripted terminal: the drawn screen, its place and colours, how
// memos and dates are taken, and the field keys of UPD_MISCNBRS. A test fills the record buffer or
// the data file, queues keys and then() checks on term, and lets the form run until the keys make
// it leave. What the form shows has to be captured in a then() callback queued before the closing
// key. The callbacks refer to the test's local variables, so the form must run while those are
// still in scope.
class InstanceTest : public FormTest {
 protected:
  // Takes a number of rows where term.picture() wants the last row: 20 rows from row 3 end at row
  // 22.
  std::string shownAt(int top, int left, int rows, int cols) {
    return term.picture(top, top + rows - 1, left, cols);
  }
  void seedDirect() { pointer = seed(directRecord("Smith")); }
  long pointer = 0;
};

// --- Screens ----------------------------------------------------------------

TEST_F(InstanceTest, DirectoryFormScreen) {
  seedDirect();
  std::string shown;
  term.then([&] { shown = shownAt(3, 11, 20, 60); }).key(key::CtrlEsc);
  open(UP_DIRECTOR2, 2, DIRECT, pointer);
  // In "Look for memo: N N Y" the first N is the value of the field and the following N Y are its
  // choice texts. The status line shows ACTIVE twice for the same reason.
  EXPECT_EQ(shown, R"(╔══════════════════════════════════════════════════════════╗
║           VIEW/MODIFY/UPDATE DIRECTORY DATABASE          ║
╠══════════════════════════════════════════════════════════╣
║         Action:     Record will be Changed               ║
╠══════════════════════════════════════════════════════════╣
║    Last name: Smith         First name: Anna             ║
║    Department: SALES          Phone #: 4711              ║
║    Alternate phone #:                                    ║
║    Location: B2              Look for memo: N N Y        ║
║    Employment status:ACTIVE ACTIVE LEAVE FORMER OTHER    ║
║    Memo:Call after ten.                                  ║
║                                                          ║
║                                                          ║
║                                                          ║
║                                                          ║
║                                                          ║
║                                                          ║
╠══════════════════════════════════════════════════════════╣
║    ESC to backspace/exit   CTRL-ENTER or F10 to update   ║
╚══════════════════════════════════════════════════════════╝)");
}

TEST_F(InstanceTest, MiscNumbersFormScreen) {
  // The Add form shows what the buffer already holds, so setting MIS is enough and no record is
  // needed in the file. As nothing is typed, a single Ctrl-Esc leaves without a question.
  MIS.DESCRIPTION = "Plumber, emergency", MIS.PHONENBR = "555-0100", MIS.COMMENTS = "nights too";
  std::string shown;
  term.then([&] { shown = shownAt(11, 8, 13, 65); }).key(key::CtrlEsc);
  open(UPD_MISCNBRS, 1, MISCNBRS);
  EXPECT_EQ(shown, R"(╔═══════════════════════════════════════════════════════════════╗
║            VIEW/MODIFY/UPDATE MISC. NUMBERS DATABASE          ║
╠═══════════════════════════════════════════════════════════════╣
║             Action:      Record will be Added                 ║
╠═══════════════════════════════════════════════════════════════╣
║                                                               ║
║  Description: Plumber, emergency                              ║
║                                                               ║
║  Phone number: 555-0100       Comments: nights too            ║
║                                                               ║
╠═══════════════════════════════════════════════════════════════╣
║   ESC to backspace/exit    CTRL-ENTER or F10 to update/add    ║
╚═══════════════════════════════════════════════════════════════╝)");
}

TEST_F(InstanceTest, ReferenceFormScreen) {
  REF.DESCRIPTION = "Fire drill", REF.DATE = " 1/05/26", REF.COMMENTS = "Assemble outside.";
  std::string shown;
  // Joins two pieces of the screen: rows 1 to 8, down to the first memo row, and rows 22 to 25,
  // from the last memo row on. The 13 memo rows between them are left out.
  term.then([&] { shown = shownAt(1, 1, 8, 80) + "\n" + shownAt(22, 1, 4, 80); });
  term.key(key::CtrlEsc);
  open(UP_REFER, 1, REFERENC);
  EXPECT_EQ(shown,
            R"(╔══════════════════════════════════════════════════════════════════════════════╗
║              VIEW/MODIFY/UPDATE REFERENCE INFORMATION DATABASE               ║
╠══════════════════════════════════════════════════════════════════════════════╣
║                  Action:      Record will be Added                           ║
╠══════════════════════════════════════════════════════════════════════════════╣
║   Description: Fire drill                                  Date:  1/05/26    ║
╠═════════════════════════════REFERENCE INFORMATION════════════════════════════╣
║ Assemble outside.                                                            ║
║                                                                              ║
╠══════════════════════════════════════════════════════════════════════════════╣
║       ESC to backspace/exit                CTRL-ENTER or F10 to update       ║
╚══════════════════════════════════════════════════════════════════════════════╝)");
}

TEST_F(InstanceTest, AddressFormScreen) {
  ADD.LAST = "Baker", ADD.FIRST = "Ida", ADD.COMPANY = "Acme", ADD.CITY = "Leeds";
  // PHONE is given 13 characters and the screen shows 12 of them, without the last 0, whereas
  // PHONE2 shows all of its 13.
  ADD.STATE = "Yorkshire", ADD.COUNTRY = "UK", ADD.ZIPCODE = "LS1", ADD.PHONE = "0113 496 0000";
  ADD.EXT = "44", ADD.PHONE2 = "0113 496 0001", ADD.FAX = "0113 496 09";
  ADD.EMAIL = "ida@acme.example", ADD.ADDRESS1 = "1 Park Row", ADD.COMMENT = "Orders";
  ADD.ADDRMEMO = "Prefers mornings.";
  std::string shown;
  term.then([&] { shown = shownAt(1, 1, 25, 80); }).key(key::CtrlEsc);
  open(UPD_ADDRESS, 1, ADDRESS);
  EXPECT_EQ(shown,
            R"(╔══════════════════════════════════════════════════════════════════════════════╗
║  VIEW/MODIFY/UPDATE CONTACT INFO     Action:      Record will be Added       ║
╠══════════════════════════════════════════════════════════════════════════════╣
║  Last name: Baker          First Name:Ida                                    ║
║  Company: Acme                                                               ║
║  Address line 1: 1 Park Row                                                  ║
║  Address line 2:                                                             ║
║  City: Leeds                     State/Province: Yorkshire                   ║
║  Country: UK                     Zip or postal code:  LS1                    ║
║  Phone #: 0113 496 000           Ext. or Intl dial code: 44                  ║
║  Alt #: 0113 496 0001                    FAX #:     0113 496 09              ║
║  E-Mail info: ida@acme.example                                               ║
║  General Comment: Orders                                                     ║
╠═══════════════════════════Special Information════════════════════════════════╣
║  Prefers mornings.                                                           ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
╠══════════════════════════════════════════════════════════════════════════════╣
║      ESC to backspace/exit                  CTRL-ENTER or F10 to update      ║
╚══════════════════════════════════════════════════════════════════════════════╝)");
}

TEST_F(InstanceTest, Colours) {
  struct Case {
    const char* what;
    int row, col;  // on the display
    // A text attribute: the high hex digit is the background, the low one the foreground. 0x1F is
    // white on blue, 0x1E yellow on blue, and 0xA1, the highlighted choice, is 0x1A with its two
    // colours swapped.
    int attr;
  };
  seedDirect();
  // UP_DIRECTOR2 at row 3, column 11: form row r is display row r + 2,
  // form column c display column c + 10.
  const Case directory[] = {
      {"frame", 3, 11, 0x1F},
      {"prompt", 8, 16, 0x1F},
      {"data field", 8, 27, 0x1E},
      {"memo", 13, 21, 0x1E},
      {"highlighted choice text", 11, 59, 0xA1},
      {"choice text", 11, 61, 0x1A},
      {"status choice text", 12, 48, 0x1A},
      {"key names on the help line", 21, 15, 0x1E},
      {"ESC", 21, 16, 0x1E},
      {"CTRL-ENTER or F10", 21, 57, 0x1E},
      {"help text", 21, 20, 0x1F},
      {"to update", 21, 58, 0x1F},
  };
  // The yellow of the key names takes in a blank beside them: column 15 is the blank before ESC
  // and column 57 the one after F10, while column 58, the t of "to update", is white again.
  term.then([&] {
    for (const Case& c : directory) EXPECT_EQ(term.attr(c.row, c.col), c.attr) << c.what;
  });
  term.key(key::CtrlEsc);
  open(UP_DIRECTOR2, 2, DIRECT, pointer);

  // UPD_MISCNBRS at row 11, column 8.
  term.then([&] {
    // The other way round from the directory form: here the prompts are yellow and the data is
    // white.
    EXPECT_EQ(term.attr(17, 11), 0x1E) << "prompt";
    EXPECT_EQ(term.attr(17, 24), 0x1F) << "data field";
    EXPECT_EQ(term.attr(22, 12), 0x1F) << "help line";
  });
  term.key(key::CtrlEsc);
  open(UPD_MISCNBRS, 1, MISCNBRS);

  term.then([&] { EXPECT_EQ(term.attr(6, 18), 0x1F) << "data field"; }).key(key::CtrlEsc);
  open(UP_REFER, 1, REFERENC);

  term.then([&] {
    EXPECT_EQ(term.attr(4, 15), 0x07) << "data field";
    EXPECT_EQ(term.attr(1, 1), 0x07) << "frame";
    EXPECT_EQ(term.attr(15, 4), 0x07) << "memo";
  });
  term.key(key::CtrlEsc);
  open(UPD_ADDRESS, 1, ADDRESS);
}

// The expected rows put a form below the field if it fits there, else above it, else in the
// middle. With 20 rows, anchor row 5 gives top row 6 and a last row of 25. Row 6 would end at 26
// and has too little room above, so the form is centred at row 3. From row 21 on it fits above:
// top row 1, last row 20.
TEST_F(InstanceTest, PlacementNextToTheFieldThatTookInputLast) {
  struct Case {
    // Holds row, column and width of the field. Column 1 with width 20 puts the form at column 21,
    // right of the field, where its 60 columns end exactly at 80. Column 65 leaves no room on the
    // right, so the form spans columns 6 to 65. Column 30 with width 12 has room on neither side,
    // and the form is centred at 11.
    Anchor anchor;
    int top, left;
  };
  // The 20 x 60 directory form, then the 13 x 65 form of misc. numbers.
  const Case directory[] = {
      {{1, 2, 77}, 2, 11},  {{5, 2, 77}, 6, 11},  {{6, 2, 77}, 3, 11}, {{20, 2, 77}, 3, 11},
      {{21, 2, 77}, 1, 11}, {{25, 2, 77}, 5, 11}, {{4, 1, 20}, 5, 21}, {{4, 65, 10}, 5, 6},
      {{4, 30, 12}, 5, 11}, {{4, 1, 0}, 5, 1},
  };
  // With 13 rows, anchor row 12 still has room below, ending at row 25. Row 13 has too little room
  // below and above, so the form is centred: (25 - 13) / 2 + 1 = 7.
  const Case misc[] = {{{10, 2, 77}, 11, 8}, {{12, 2, 77}, 13, 8}, {{13, 2, 77}, 7, 8}};
  auto where = [&](void (*form)(), RecordFile& file, const Case& c, int rows, int cols) {
    SCOPED_TRACE(testing::Message() << "anchor row " << c.anchor.row << ", column " << c.anchor.col
                                    << ", width " << c.anchor.width);
    term.then([&] {
      EXPECT_EQ(term.ch(c.top, c.left), 0xC9);  // the frame's top left corner
      // The opposite corner is checked as well, so a form of the wrong size fails even when its
      // top left corner is right.
      EXPECT_EQ(term.ch(c.top + rows - 1, c.left + cols - 1), 0xBC);
    });
    term.key(key::CtrlEsc);
    file.GET(0);
    GLO.ACTION = 1;
    // Has to be set before form() is called, because the form takes its place from the anchor.
    console().anchor = c.anchor;
    form();
  };
  for (const Case& c : directory) where(UP_DIRECTOR2, DIRECT, c, 20, 60);
  for (const Case& c : misc) where(UPD_MISCNBRS, MISCNBRS, c, 13, 65);
  // The full screens cover the display wherever the anchor is.
  where(UP_REFER, REFERENC, {{12, 40, 10}, 1, 1}, 25, 80);
  where(UPD_ADDRESS, ADDRESS, {{3, 70, 5}, 1, 1}, 25, 80);
}

// --- Memos ------------------------------------------------------------------

struct MemoForm {
  const char* name;
  void (*form)();
  RecordFile* file;
  int rows, cols;  // of the text box
  int top, left;   // of the box's first cell on the display
  int enters;      // Enter keys from the first data field to the box
};

// Repeats 62 different characters. Neither 47 nor 75 is a multiple of 62, so each memo row starts
// with another character than the row above: the second row of a box 47 wide starts with v, that
// of a box 75 wide with N. A memo shown a row or a column off is therefore noticed.
std::string pattern(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[i % 62]);
  return s;
}

TEST_F(InstanceTest, MemoBoxesAreAsLargeAsTheirMemos) {
  const MemoForm forms[] = {
      {"UP_DIRECTOR2", UP_DIRECTOR2, &DIRECT, 7, 47, 13, 21, 8},
      {"UP_REFER", UP_REFER, &REFERENC, 15, 75, 8, 3, 2},
      {"UPD_ADDRESS", UPD_ADDRESS, &ADDRESS, 8, 75, 15, 4, 15},
  };
  for (const MemoForm& f : forms) {
    SCOPED_TRACE(f.name);
    const int size = f.rows * f.cols;
    // The sizes are 7 * 47 = 329, 15 * 75 = 1125 and 8 * 75 = 600. The row by row comparison below
    // relies on the box and the memo being equally large.
    ASSERT_EQ(size, f.file->layout().memoSize());
    // A full memo, one memo line to a row of the box.
    f.file->clearBuffer();
    std::string full = pattern(size);
    // Fills fields in all three buffers, and f.file->ADD() then writes the record of the form
    // under test. The last name and the description are required: left blank, they would stop the
    // F10 pass below.
    DIR.LASTNAME = "Smith", REF.DESCRIPTION = "Drill", ADD.LAST = "Baker", ADD.COMPANY = "Acme";
    DIR.MEMO = full, REF.COMMENTS = full, ADD.ADDRMEMO = full;
    f.file->ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    long p = f.file->POINTER();
    term.then([&] {
      for (int r = 0; r < f.rows; ++r) {
        EXPECT_EQ(term.row(f.top + r, f.left, f.cols), full.substr(r * f.cols, f.cols))
            << "line " << r + 1;
      }
    });
    // Saves from the first field without entering the memo, so a memo that was only shown must
    // come back unchanged.
    term.key(key::F(10));
    open(f.form, 2, *f.file, p);
    EXPECT_EQ(GLO.ACTION, 0);
    // Reads the record back, so the memo compared is the one in the file and not what the form
    // left in the buffer.
    f.file->GET(p);
    std::string memo = f.file == &DIRECT     ? std::string(DIR.MEMO.view())
                       : f.file == &REFERENC ? std::string(REF.COMMENTS.view())
                                             : std::string(ADD.ADDRMEMO.view());
    EXPECT_EQ(memo, full);

    // Typing past the end of the box keeps what fits.
    f.file->clearBuffer();
    DIR.LASTNAME = "Jones", REF.DESCRIPTION = "Notes", ADD.LAST = "Cole", ADD.COMPANY = "Beta";
    f.file->ADD();
    p = f.file->POINTER();
    int beeps = term.beeps();
    for (int i = 0; i < f.enters; ++i) term.key(key::Enter);
    // Types 20 characters more than fit; for the directory form that is 349 into 329 cells. Each
    // one past the end must beep and be dropped without overwriting the last cell, so exactly the
    // first 329 are stored.
    std::string typed = pattern(size + 20);
    term.type(typed).key(key::F(10));
    open(f.form, 2, *f.file, p);
    EXPECT_EQ(GLO.ACTION, 0);
    EXPECT_EQ(term.beeps() - beeps, 20);
    f.file->GET(p);
    memo = f.file == &DIRECT     ? std::string(DIR.MEMO.view())
           : f.file == &REFERENC ? std::string(REF.COMMENTS.view())
                                 : std::string(ADD.ADDRMEMO.view());
    EXPECT_EQ(memo, typed.substr(0, size));
  }
}

// --- The date of a reference note ---------------------------------------------

TEST_F(InstanceTest, ReferenceDateIsTakenAsADate) {
  struct Case {
    const char* typed;
    const char* stored;  // "" when the field refuses it
  };
  // An accepted date is stored eight characters wide, with a blank before a one-digit month and a
  // zero before a one-digit day. The 30th of February is refused when Enter tries to leave the
  // field.
  const Case cases[] = {{"1/5/26", " 1/05/26"}, {"12/31/99", "12/31/99"}, {"2/30/26", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    int beeps = term.beeps();
    term.type("Drill").key(key::Enter).type(c.typed).key(key::Enter);
    if (*c.stored == 0) {
      term.then([&] {
        EXPECT_EQ(term.cursor().row, 6);  // still in the date field
        EXPECT_EQ(term.beeps() - beeps, 1);
      });
      // Drill has been typed, so the first Ctrl-Esc brings up the lose-changes question and the
      // second one confirms it.
      term.keys({key::CtrlEsc, key::CtrlEsc});
    } else {
      term.key(key::F(10));
    }
    open(UP_REFER, 1, REFERENC);
    EXPECT_EQ(GLO.ACTION, *c.stored ? 0 : 1);
    if (*c.stored) {
      EXPECT_EQ(REF.DATE.view(), c.stored);
    }
  }
}

TEST_F(InstanceTest, ASaveStoppedByARefusedFieldBeepsWithTheCursorThere) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // up to the save
    int col;                // of the field the pass stops at, on row 6
  };
  std::vector<int> drillThenDate = {'D', 'r', 'i', 'l', 'l', key::Enter};
  // No Enter follows the date, so the field is still being edited when F10 comes, and the save
  // itself has to find the date unreadable.
  for (char ch : std::string("13/45/26")) drillThenDate.push_back(ch);
  const Case cases[] = {
      {"the description, required, left blank", {}, 18},
      {"a date that cannot be read", drillThenDate, 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int beeps = term.beeps();
    term.keys(c.keys).key(key::F(10)).then([&] {
      EXPECT_EQ(term.beeps() - beeps, 1);
      EXPECT_EQ(term.cursor().row, 6);
      EXPECT_EQ(term.cursor().col, c.col);
    });
    term.keys(c.keys.empty() ? std::vector<int>{key::CtrlEsc}  // nothing changed
                             : std::vector<int>{key::CtrlEsc, key::CtrlEsc});
    open(UP_REFER, 1, REFERENC);
    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_EQ(GLO.ACTION, 1);  // nothing written
  }
}

// --- UPD_MISCNBRS: Up, Tab and Shift-Tab -------------------------------------------

class MiscNumbersTest : public InstanceTest {
 protected:
  // The form at row 11, column 8: its fields 2, 3, 4 on the display.
  bool inField(int n) const {
    // Slots 0 and 1 are unused, so a field number from 2 to 4 indexes the arrays directly. The
    // cursor may stand anywhere in the field: field 3, 12 cells wide, covers columns 25 to 36.
    const int rows[] = {0, 0, 17, 19, 19}, cols[] = {0, 0, 24, 25, 50};
    return term.cursor().row == rows[n] && term.cursor().col >= cols[n] &&
           term.cursor().col < cols[n] + (n == 2   ? 40
                                          : n == 3 ? 12
                                                   : 20);
  }
  // Reads the file and not MIS, because the form puts typed text into MIS before anything is
  // saved.
  std::vector<MisRecord> inFile() {
    Station<MisRecord> s(layouts::MISCNBRS, path("MISCNBRS.DAT"));
    return s.all();
  }
};

TEST_F(MiscNumbersTest, UpTabAndShiftTabKeepWhatWasTyped) {
  // Tab, Shift-Tab and Up each put the typed text into MIS as they leave the field, so it is
  // checked there after every move, long before F10 writes the record.
  term.type("Plumber").key(key::Tab).then([&] {
    EXPECT_TRUE(inField(3));
    EXPECT_EQ(MIS.DESCRIPTION, "Plumber");
  });
  term.type("555").key(key::ShiftTab).then([&] {
    EXPECT_TRUE(inField(2));
    EXPECT_EQ(MIS.PHONENBR, "555");
  });
  term.key(key::Up).then([&] { EXPECT_TRUE(inField(2)); });  // not past the first data field
  term.keys({key::Tab, key::Tab}).type("nights").key(key::Up).then([&] {
    EXPECT_TRUE(inField(3));
    EXPECT_EQ(MIS.COMMENTS, "nights");
  });
  term.key(key::F(10));
  open(UPD_MISCNBRS, 1, MISCNBRS);
  EXPECT_EQ(GLO.ACTION, 0);
  auto all = inFile();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].DESCRIPTION, "Plumber");
  EXPECT_EQ(all[0].PHONENBR, "555");
  EXPECT_EQ(all[0].COMMENTS, "nights");
}

TEST_F(MiscNumbersTest, RequiredFieldsLeftWithTabAreCheckedWhenSaving) {
  struct Case {
    const char* name;
    std::vector<int> save;  // after Tab past the empty description and "555" typed
  };
  // Tab leaves the empty description without a check, so the completion pass has to catch it. From
  // field 3 the first Enter or Tab leads to field 4, and the second, on the last field, starts the
  // pass that F10 starts at once.
  const Case cases[] = {
      {"F10", {key::F(10)}},
      {"Enter to the last field", {key::Enter, key::Enter}},
      {"Tab to the last field", {key::Tab, key::Tab}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    term.key(key::Tab).type("555").keys(c.save).then([&] {
      EXPECT_TRUE(inField(2));
      EXPECT_TRUE(inFile().empty());
    });
    // The typed 555 is an unsaved change, so one Ctrl-Esc asks and the other gives it up.
    term.keys({key::CtrlEsc, key::CtrlEsc});
    open(UPD_MISCNBRS, 1, MISCNBRS);
    EXPECT_EQ(GLO.ACTION, 1);
  }
}

TEST_F(MiscNumbersTest, DeleteIsCarriedOutFromThePromptAndFromTheLoseChangesPrompt) {
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"Enter", {key::Enter}},
      {"Ctrl-Enter", {key::CtrlEnter}},
      {"F10", {key::F(10)}},
      {"a key, Esc, then Ctrl-Enter at the lose-changes prompt", {'x', key::Esc, key::CtrlEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Station<MisRecord> s(layouts::MISCNBRS, path("MISCNBRS.DAT"));
    MisRecord r;
    r.DESCRIPTION = "Plumber", r.PHONENBR = "555";
    // Every case must end with an empty file, so the next one starts with just the record added
    // here.
    long p = s.add(r);
    term.keys(c.keys);
    open(UPD_MISCNBRS, 3, MISCNBRS, p);
    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_EQ(GLO.ACTION, 0);
    EXPECT_TRUE(inFile().empty());
    // The log grows from case to case, so only its last entry is looked at.
    auto records = log();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().MENUCHOICE, "UPD_MISCNBRS");
    EXPECT_EQ(records.back().ACT, "Delete");
  }
}

TEST_F(MiscNumbersTest, UpTabAndShiftTabAtTheDeletePromptBeep) {
  Station<MisRecord> s(layouts::MISCNBRS, path("MISCNBRS.DAT"));
  MisRecord r;
  r.DESCRIPTION = "Plumber", r.PHONENBR = "555";
  long p = s.add(r);
  int beeps = term.beeps();
  // Up beeps here, while at the directory form's delete prompt it is silent. Unlike a typed x,
  // these three keys do not count as a change, so a single Esc leaves at once, with the record
  // still in the file and ACTION still 3.
  term.keys({key::Up, key::Tab, key::ShiftTab}).then([&] {
    EXPECT_EQ(term.beeps() - beeps, 3);
    EXPECT_EQ(term.row(14, 30, 31), centre("Press Enter to Delete", 30) + " ");
  });
  term.key(key::Esc);  // none of them counted as a change: no question
  open(UPD_MISCNBRS, 3, MISCNBRS, p);
  EXPECT_EQ(GLO.ACTION, 3);
  EXPECT_EQ(inFile().size(), 1u);
}

}  // namespace
}  // namespace quarv::test
