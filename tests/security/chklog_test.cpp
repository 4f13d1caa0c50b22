#include "security/chklog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/data.h"
#include "services/screen/console.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;

// Each test writes its access log into a fresh LOG.DAT, with the clock
// frozen so that every record's date and time are known.
class Chklog : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRunState();  // nothing left behind by an earlier test
    attachTerminal(&term);
    setClockForTests(date, time);
    GLO = Globals{};
    GLO.PROGRAMID = GLO.THISPROGRAM.view();
    GLO.USERID = "OPERATOR";
    LOGFILE.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  void TearDown() override {
    LOGFILE.CLOSE();
    attachTerminal(nullptr);
    useRealClock();
    GLO = Globals{};
  }

  // Every record of LOG.DAT in the order written.
  static std::vector<LogRecord> logRecords() {
    std::vector<LogRecord> records;
    LOGFILE.SET();
    while (!LOGFILE.isEOF()) {
      LOGFILE.NEXT();
      if (ERRORCODE() != 0) break;
      records.push_back(LOG);
    }
    return records;
  }

  static LogRecord expected(const char* menu, const char* act, bool denied, int deniedLevel) {
    LogRecord r;
    r.USERID = "OPERATOR";
    r.ACT = act;
    r.DENIED = denied ? "DENIED" : "";
    r.ACCESSDATE = static_cast<std::int32_t>(date);
    r.ACCESSTIME = static_cast<std::int32_t>(time);
    r.PROGRAMID = "direct";
    r.MENUCHOICE = menu;
    r.DENIEDLEVEL = static_cast<Byte>(deniedLevel);
    return r;
  }

  static constexpr long date = 82046;  // some day; only its number matters
  static inline const long time = timeNumber(10, 15, 30, 25);
  test::TempDir temp;                    // the test's own directory,
  test::CurrentDir inTemp{temp.path()};  // the current one while it runs
  fs::path dir = temp.path();
  HeadlessTerminal term;
};

// The levels of the program's procedures against the users' levels: a
// smaller number is more authority, 0 needs no check.
TEST_F(Chklog, LevelsDecideAndEveryCheckIsLogged) {
  const struct {
    int userLevel;
    const char* menu;
    int need;
    const char* action;
    int result;
  } cases[] = {
      {9, "MAIN_MENU", 9, "", 0},  // level 9: menus and lists
      {9, "SHO_LASTNAME", 9, "", 0},
      {9, "UP_DIRECTOR2", 8, "", 1},  // but no form
      {8, "UP_DIRECTOR2", 8, "", 0},
      {7, "RPT_DEPART", 7, "", 0},          // level 7: forms and reports
      {7, "UP_DIRECTOR2", 6, "Update", 1},  // but no saving
      {7, "CALENDAR", 6, "", 1},            // and no calendar
      {6, "UP_DIRECTOR2", 6, "Delete", 0},  // level 6: everything
      {0, "CALENDAR", 6, "", 0},
      {10, "MAIN_MENU", 9, "", 1},         // above 9: nothing at all
      {10, "SIGN_OFF", 0, "Transfer", 0},  // 0: no check
  };
  std::vector<LogRecord> want;
  for (const auto& c : cases) {
    GLO.USERLEVEL = static_cast<Byte>(c.userLevel);
    GLO.MENUCHOICE = c.menu;
    GLO.NEEDLEVEL = static_cast<Byte>(c.need);
    if (c.result == 1) term.keys({key::Enter});  // for the denial notice
    EXPECT_EQ(CHKLOG(c.action), c.result) << c.userLevel << " " << c.menu;
    want.push_back(expected(c.menu, c.action, c.result == 1, c.result == 1 ? c.need : 0));
  }
  EXPECT_EQ(term.keysLeft(), 0u);
  auto got = logRecords();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].MENUCHOICE.str(), want[i].MENUCHOICE.str()) << i;
    EXPECT_EQ(got[i].ACT.str(), want[i].ACT.str()) << i;
    EXPECT_EQ(got[i].DENIED.str(), want[i].DENIED.str()) << i;
    EXPECT_EQ(got[i].DENIEDLEVEL, want[i].DENIEDLEVEL) << i;
    EXPECT_TRUE(got[i] == want[i]) << "record " << i << " differs in another field";
  }
  EXPECT_EQ(got.back().ACT.str(), "Transf");
}

TEST_F(Chklog, SwitchesTurnTheCheckAndTheLogOff) {
  GLO.USERLEVEL = 9;
  GLO.NEEDLEVEL = 8;
  GLO.MENUCHOICE = "UP_DIRECTOR2";
  GLO.CHECKLEVELS = 0;
  EXPECT_EQ(CHKLOG(), 0);  // not compared, but logged
  GLO.CHECKLEVELS = 1;
  GLO.LOGACCESS = 0;
  term.keys({key::Esc});
  EXPECT_EQ(CHKLOG(), 1);  // refused, not logged
  auto got = logRecords();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0] == expected("UP_DIRECTOR2", "", false, 0));
}

TEST_F(Chklog, DenialNoticeCoversTheScreenUntilAKey) {
  write(10, 20, "UNDER THE NOTICE");
  present();
  const Frame before = term.frame();
  GLO.USERLEVEL = 9;
  GLO.NEEDLEVEL = 8;
  term.keys({'x'});
  term.recordFrames(true);
  EXPECT_EQ(CHKLOG(), 1);
  ASSERT_FALSE(term.history().empty());
  const Frame& shown = term.history().front();
  auto text = [&](int r, int c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(shown[r - 1][c - 1 + i].ch);
    return s;
  };
  EXPECT_EQ(text(11, 21, 40), "Sorry, access to this procedure requires");
  EXPECT_EQ(text(12, 25, 32), "a higher level of authorization!");
  EXPECT_EQ(text(14, 25, 32), "Please press <ENTER> to Continue");
  EXPECT_EQ(shown[9][15].ch, 0xC9);   // double frame corner at row 10, column 16
  EXPECT_EQ(shown[14][64].ch, 0xBC);  // and at row 15, column 65
  EXPECT_EQ(shown[0][0].attr, 0x17);
  EXPECT_EQ(shown[10][20].attr, 0x74);
  EXPECT_EQ(shown[12][30].attr, 0x74);
  EXPECT_EQ(shown[13][24].attr, 0x7E);
  EXPECT_EQ(shown[24][79].attr, 0x17);
  EXPECT_EQ(term.cursor().row, 0);  // hidden while it waits
  EXPECT_EQ(term.beeps(), 1);
  present();
  EXPECT_TRUE(term.frame() == before);  // the screen it covered is back
}

TEST_F(Chklog, LogThatCannotBeWrittenStopsAndMayGoOn) {
  LOGFILE.CLOSE();
  GLO.USERLEVEL = 1;
  GLO.NEEDLEVEL = 9;
  term.keys({key::Enter});
  term.recordFrames(true);
  EXPECT_EQ(CHKLOG(), 0);
  bool stopShown = false;
  for (const Frame& f : term.history())
    for (const auto& row : f) {
      std::string s;
      for (const Cell& c : row) s += static_cast<char>(c.ch);
      stopShown = stopShown || s.find("Program Stop  'FILE NOT OPEN'") != std::string::npos;
    }
  EXPECT_TRUE(stopShown);
  EXPECT_EQ(term.keysLeft(), 0u);
}

}  // namespace
}  // namespace quarv
