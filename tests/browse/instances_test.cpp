// The ten lists: their screens, keys, locators and list areas, and the
// road of a change through the real form.
#include "browse/browse_lists.h"
#include "browse_fixture.h"

namespace quarv::test {
namespace {

using namespace key;

// Runs the real list procedures over real files and compares what reaches the terminal, the log
// file and the record counts. The usual course is to store records, script the keys and call
// run(), which stops when the script is used up, so that the assertions read the frame left on
// term. Records must be there before run(), because a list over an empty file goes to its add form
// instead. Tests with several cases share one set of files: between cases the terminal is attached
// again and the script renewed, while LOGFILE keeps growing.
class Instances : public BrowseTest {
 protected:
  // Rows 1 .. 25 as UTF-8, right blanks removed, each ending in '\n'.
  std::string picture() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) {
      // Converted so that the frame characters compare equal to the UTF-8 literals in the tests. A
      // blank is still one byte in UTF-8, so the cut at the end works on the converted line.
      std::string line = utf8(term.row(r));
      while (!line.empty() && line.back() == ' ') line.pop_back();
      s += line + '\n';
    }
    return s;
  }
  // Unlike the fixture's addDir(), this takes the Y or N of the M column directly: memo goes to
  // DIR.COMMENT, and DIR.MEMO is not set. A failed ASSERT_EQ ends just this helper; the calling
  // test runs on with the failure recorded.
  static void addDirect(const char* last, const char* first, const char* org, const char* ext,
                        const char* loc, const char* stat, const char* memo) {
    DIRECT.clearBuffer();
    DIR.LASTNAME = last, DIR.FIRSTNAM = first, DIR.ORGCODE = org, DIR.EXT = ext;
    DIR.LOCCODE = loc, DIR.EMPSTAT = stat, DIR.COMMENT = memo;
    DIRECT.GET(0);
    DIRECT.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  // One record in each of the four files.
  static void oneOfEach() {
    // This one record serves six of the lists in EachList: ADAMS, SALES, 4711, HQ and ACTIVE are
    // what their first columns must show. The ADDRESS record below serves two, through BROWN and
    // Acme.
    addDirect("ADAMS", "ANN", "SALES", "4711", "HQ", "ACTIVE", "Y");
    MISCNBRS.clearBuffer();
    MIS.DESCRIPTION = "Taxi", MIS.PHONENBR = "555-0100", MIS.COMMENTS = "day and night";
    MISCNBRS.ADD();
    REFERENC.clearBuffer();
    REF.DESCRIPTION = "Fire drill", REF.DATE = "1/5/26";  // shown through the date format
    REFERENC.ADD();
    ADDRESS.clearBuffer();
    ADD.LAST = "BROWN", ADD.FIRST = "BEA", ADD.COMPANY = "Acme", ADD.PHONE = "555-0199";
    ADDRESS.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
};

TEST_F(Instances, ScreenOfTheListByLastName) {
  // Stored as C, A, B while the picture shows A, B, C: the order on the screen has to come from
  // the key, not from the order of adding.
  addDirect("CLARK", "CY", "SALES", "4713", "HQ", "FORMER", "N");
  addDirect("ADAMS", "ANN", "SALES", "4711", "HQ", "ACTIVE", "Y");
  addDirect("BAKER", "BOB", "RESEARCH", "4712", "ANNEX", "LEAVE", "N");
  run(SHO_LASTNAME);
  EXPECT_EQ(picture(),
            "╔══════════════╦═══════════════╦═════════════════════════╦═════════════════════╗\n"
            "║ ↑↓ to select ║ DEL to delete ║ INS to create new entry ║     ESC to exit     ║\n"
            "╠══════════════╩═════╦═════════╩═════════════════════════╬═════════════════════╣\n"
            "║  ENTER for details ║   Enter Last name:                ║If M is \"Y\" see memo ║\n"
            "╠════════════════════╩═══════════════════════════════════╩═════════════════════╣\n"
            "║ Last name    First name   Department   Phone Number    Location    Status M  ║\n"
            "║ ADAMS        ANN        SALES          4711         HQ             ACTIVE Y  ║\n"
            "║ BAKER        BOB        RESEARCH       4712         ANNEX          LEAVE  N  ║\n"
            "║ CLARK        CY         SALES          4713         HQ             FORMER N  ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╠══════════════════════════════════════════════════════════════════════════════╣\n"
            "║     CTRL-C to copy/duplicate a record       CTRL-M for multiple-add mode     ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝\n");
  // picture() sees characters but no attributes, so these are probed one by one. Many probes sit
  // in pairs on both sides of an edge: on row 24, column 13 still has the attribute of the key
  // name and column 14, where "to copy" starts, has the next one.
  struct Probe {
    int row, col;
    std::uint8_t attr;
  } probes[] = {
      {1, 1, 0x0E},   {3, 58, 0x0E},  {23, 40, 0x0E}, {25, 80, 0x0E},  // the frame
      {4, 24, 0x07},  {4, 25, 0x7B},  {4, 50, 0x7B},  {4, 51, 0x07},   // the prompt's area
      {24, 2, 0x1E},  {24, 13, 0x1E}, {24, 14, 0x1F}, {24, 39, 0x1F}, {24, 40, 0x1E},
      {24, 54, 0x1F}, {24, 76, 0x1F}, {24, 77, 0x1E}, {24, 79, 0x1E}, {24, 80, 0x0E},
      {7, 2, 0x70},   {7, 78, 0x70},  {7, 79, 0x07},  {8, 2, 0x07},  // the bar
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(term.attr(p.row, p.col), p.attr) << "row " << p.row << ", column " << p.col;
  }
}

// The top of three more screens: bars on rows 2 and 4 and their joints.
TEST_F(Instances, TopsOfOtherScreens) {
  // Without a record the lists would open their add forms, and the first wait for a key would show
  // a form instead of the list.
  oneOfEach();
  struct Case {
    void (*proc)();
    const char* rows;  // rows 1 .. 5
  } cases[] = {
      {SHO_DIRECTRY,
       "╔══════════════════════════════════════════════════════════════════════════════╗\n"
       "║ ↑↓ to select                                                   ESC to exit   ║\n"
       "╠════════════════════════════════════════════════════╦═════════════════════════╣\n"
       "║             Enter Last name:                       ║ If M is \"Y\" see memo    ║\n"
       "╠════════════════════════════════════════════════════╩═════════════════════════╣\n"},
      {SHO_MISCNBRS,
       "╔═══════════════════════╦══════════════╦════════════════════════╦══════════════╗\n"
       "║ ↑↓ and ENTER to select║ DEL to delete║ INS to create new entry║ ESC to exit  ║\n"
       "╠═══════════════════════╩══════════════╩════════════════════════╩══════════════╣\n"
       "║        Enter Description:                                                    ║\n"
       "╠══════════════════════════════════════════════════════════════════════════════╣\n"},
      {SHO_LAST,
       "╔══════════════╦═══════════════╦═════════════════════════╦═════════════════════╗\n"
       "║ ↑↓ to select ║ DEL to delete ║ INS to create new entry ║     ESC to exit     ║\n"
       "╠══════════════╩═════╦═════════╩═════════════════════════╩═════════════════════╣\n"
       "║  ENTER for details ║          Enter Last name:                               ║\n"
       "╠════════════════════╩═════════════════════════════════════════════════════════╣\n"},
  };
  for (const Case& c : cases) {
    // The run before was left by an exception while the browse waited for a key, so each case
    // attaches the terminal again and empties the script. With no keys at all, the list stops at
    // its first wait, showing its opening screen.
    attachTerminal(&term);
    term.clearScript();
    run(c.proc);
    std::string top;
    for (int r = 1; r <= 5; ++r) {
      std::string line = utf8(term.row(r));
      while (!line.empty() && line.back() == ' ') line.pop_back();
      top += line + '\n';
    }
    EXPECT_EQ(top, c.rows);
  }
}

// Each list over one record of its file: the name it logs, its locator
// (typed past its width), its first column, its bar and the memo marker.
TEST_F(Instances, EachList) {
  oneOfEach();
  struct Case {
    void (*proc)();
    // What the list leaves in GLO.MENUCHOICE. It need not be the procedure's name: SHO_MISCNBRS
    // leaves MISCNBRS.
    const char* logged;
    // The field covers locatorCol to locatorCol + locatorWidth - 1, for SHO_LASTNAME columns 43 to
    // 54.
    int locatorCol, locatorWidth;
    int firstCol;
    const char* first;  // on list row 1 from firstCol
    // First column and number of columns of the bar: 7 and 55 for SHO_REFER mean columns 7 to 61,
    // and the checks below want 6 and 62 without the bar's attribute.
    int barCol, barCols;
    bool memoColumn;
  } cases[] = {
      {SHO_LASTNAME, "SHO_LASTNAME", 43, 12, 3, "ADAMS", 2, 77, true},
      {SHO_DEPART, "SHO_DEPART", 42, 14, 3, "SALES", 2, 77, true},
      {SHO_PHONE, "SHO_PHONE", 44, 12, 3, "4711", 2, 77, true},
      {SHO_LOCATION, "SHO_LOCATION", 42, 14, 3, "HQ", 2, 77, true},
      {SHO_EMPSTAT, "SHO_EMPSTAT", 50, 6, 3, "ACTIVE", 2, 77, true},
      {SHO_DIRECTRY, "SHO_DIRECTRY", 32, 12, 3, "ADAMS", 2, 77, true},
      {SHO_MISCNBRS, "MISCNBRS", 29, 40, 3, "Taxi", 2, 78, false},
      {SHO_REFER, "SHO_REFER", 27, 40, 8, "Fire drill", 7, 55, false},
      {SHO_LAST, "SHO_LAST", 50, 12, 3, "BROWN", 2, 66, false},
      {SHO_COMPANY, "SHO_COMPANY", 48, 25, 3, "Acme", 2, 67, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    attachTerminal(&term);
    term.clearScript();
    // A text two characters longer than the locator: they are dropped.
    term.type(std::string(static_cast<std::size_t>(c.locatorWidth) + 2, 'Q'));
    run(c.proc);
    EXPECT_EQ(GLO.MENUCHOICE, c.logged);
    // The 25 columns may reach into the next field of the list, so just the beginning is compared.
    // With a single record in the file, the typed text cannot bring another one onto this row.
    EXPECT_EQ(text(7, c.firstCol, 25).substr(0, std::string(c.first).size()), c.first);
    EXPECT_EQ(term.row(4, c.locatorCol, c.locatorWidth),
              std::string(static_cast<std::size_t>(c.locatorWidth), 'Q'));
    EXPECT_NE(term.row(4, c.locatorCol + c.locatorWidth, 1), "Q");
    EXPECT_NE(term.attr(7, c.barCol - 1), 0x70);
    EXPECT_EQ(term.attr(7, c.barCol), 0x70);
    EXPECT_EQ(term.attr(7, c.barCol + c.barCols - 1), 0x70);
    EXPECT_NE(term.attr(7, c.barCol + c.barCols), 0x70);
    EXPECT_EQ(term.row(6, 77, 1) == "M", c.memoColumn);
  }
  // Every entry was logged, in order.
  std::vector<std::string> logged;
  // All cases wrote to the same log file, which SetUp created empty. isEOF() is asked before each
  // NEXT(), so an empty log would give no entry.
  LOGFILE.SET(LOGFILE.DATEKEY);
  while (!LOGFILE.isEOF()) {
    LOGFILE.NEXT();
    logged.push_back(LOG.MENUCHOICE.str());
  }
  EXPECT_EQ(logged.size(), std::size(cases));
}

TEST_F(Instances, ReferenceDatesShowThroughTheirFormat) {
  oneOfEach();
  run(SHO_REFER);
  // The stored 1/5/26 fills eight columns: the first number is padded with a blank, the second
  // with a zero.
  EXPECT_EQ(term.row(7, 53, 8), " 1/05/26");
  EXPECT_EQ(text(6, 55, 4), "Date");
  // Both ends of the field are probed: it starts at 27 and is 40 wide, so its last column is 66.
  EXPECT_EQ(term.attr(4, 27), 0x7F);  // the locator's own attribute
  EXPECT_EQ(term.attr(4, 66), 0x7F);
}

// The list by extension positions on the extension and the last name
// only: forty records with one extension and one last name page by their
// record pointers, none lost or repeated.
TEST_F(Instances, ListByExtensionPagesThroughEqualKeys) {
  // Added in the order of their first names, so F01 to F40 is the order expected among equal keys.
  // The first name is the one field that tells these records apart.
  for (int i = 1; i <= 40; ++i) addDirect("SMITH", numbered(i, "F").c_str(), "", "100", "", "", "");
  // Extension 099 sorts before 100, which makes ZED the first of 41 records. The first page is
  // therefore ZED and F01 to F15, the second F16 to F31.
  addDirect("JONES", "ZED", "", "099", "", "", "");
  // Reads all 16 rows, where listed() would stop at a blank one; a gap in the page shows up as an
  // empty string.
  auto firstNames = [&] {
    std::vector<std::string> v;
    for (int r = 7; r <= 22; ++r) v.push_back(text(r, 29, 10));
    return v;
  };
  auto names = [](int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(numbered(i, "F"));
    return v;
  };
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::vector<std::string> shown;
  } cases[] = {
      {"PgDn", {PgDn}, names(16, 31)},
      {"PgDn, PgUp",
       {PgDn, PgUp},
       [&] {
         auto v = names(1, 15);
         v.insert(v.begin(), "ZED");
         return v;
       }()},
      {"Down past the last row", std::vector<int>(16, Down), names(1, 16)},
      {"the locator on 100",
       {'1', '0', '0'},
       [&] {
         // All forty records match 100 and the list positions on the first, F01. One record stands
         // before it, so the page begins with ZED.
         auto v = names(1, 15);
         v.insert(v.begin(), "ZED");
         return v;
       }()},
      {"Ctrl-PgDn, Up past the first row",
       [] {
         // Ctrl-PgDn shows F25 to F40 with the bar on row 16. Fifteen Ups take it to row 1 and the
         // sixteenth scrolls back one record, to F24 to F39.
         std::vector<int> k{CtrlPgDn};
         k.insert(k.end(), 16, Up);
         return k;
       }(),
       names(24, 39)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    attachTerminal(&term);
    term.clearScript();
    term.keys(c.keys);
    run(SHO_PHONE);
    EXPECT_EQ(firstNames(), c.shown);
  }
}

// The road of a change: the list, the real form, the list again.
TEST_F(Instances, ChangeThroughTheForm) {
  addNumbered(40);
  // Two Downs put the bar on NAME03, and the form renames that record to NAME20A, which moves it
  // far down the key order.
  term.keys({Down, Down, Enter, CtrlEnd}).type("NAME20A").keys({CtrlEnter});
  run(SHO_LASTNAME);
  EXPECT_EQ(barName(), "NAME20A");
  // The list follows the record to its new place and keeps the bar on row 3: NAME19, NAME20,
  // NAME20A.
  EXPECT_EQ(listed().front(), "NAME19");
  std::vector<std::string> log;
  LOGFILE.SET(LOGFILE.DATEKEY);
  while (!LOGFILE.isEOF()) {
    LOGFILE.NEXT();
    log.push_back(LOG.MENUCHOICE.str() + "/" + LOG.ACT.str());
  }
  // The list and the form each log their entry with a blank ACT, and the save adds a third record.
  // Coming back to the list logs nothing more.
  EXPECT_EQ(log,
            (std::vector<std::string>{"SHO_LASTNAME/", "UP_DIRECTOR2/", "UP_DIRECTOR2/Update"}));
}

TEST_F(Instances, DeleteThroughTheForm) {
  addNumbered(40);
  term.keys({Down, Down, Down, Down, Del, Enter});
  run(SHO_LASTNAME);
  EXPECT_EQ(DIRECT.RECORDS(), 39);
  // The bar was on row 5 over NAME05. With that record gone the row stays the same and NAME06
  // moves up into it.
  EXPECT_EQ(barRow(), 5);
  EXPECT_EQ(barName(), "NAME06");
}

// The operator's list names only selecting and leaving, but adds and
// deletes as the others do; its form is UP_DIRECTORY.
TEST_F(Instances, OperatorListAddsThroughItsForm) {
  addNumbered(3);
  term.keys({Ins}).type("NAME02A").keys({CtrlEnter});
  run(SHO_DIRECTRY);
  EXPECT_EQ(DIRECT.RECORDS(), 4);
  EXPECT_EQ(barName(), "NAME02A");
  LOGFILE.SET(LOGFILE.DATEKEY);
  // The list's own entry is in the log too, so the whole file is searched instead of one fixed
  // record.
  bool formLogged = false;
  while (!LOGFILE.isEOF()) {
    LOGFILE.NEXT();
    formLogged = formLogged || LOG.MENUCHOICE == "UP_DIRECTORY";
  }
  EXPECT_TRUE(formLogged);
}

TEST_F(Instances, EmptyListOpensTheFormAndItsCancelEndsTheList) {
  term.keys({CtrlEsc});  // leaves the add form at once: nothing was typed
  // Called directly, since the procedure returns by itself and run() expects the script to run
  // out. If the list waited for a key after the cancel, the exception would fail the test.
  SHO_MISCNBRS();
  EXPECT_EQ(MISCNBRS.RECORDS(), 0);
  EXPECT_EQ(term.keysLeft(), 0u);
}

}  // namespace
}  // namespace quarv::test
