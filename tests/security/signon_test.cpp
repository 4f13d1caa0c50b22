// The sign-on screen: ids, passwords, the count of wrong passwords and
// the access-log record of every attempt.
#include "security/signon.h"

#include <gtest/gtest.h>

#include "security/signon_fixture.h"

namespace quarv::test {
namespace {

using key::Enter;
using key::Esc;

// The tests script their keys first and then call SIGNON, which reads them until it returns. Steps
// given to term.when run at a count of keys still unread, so a key added to a script changes the
// counts of the steps before it.
class Signon : public DataDirTest {
 protected:
  // The base set-up goes first: install writes into the directory it makes and opens USER and
  // LOGFILE there.
  void SetUp() override {
    DataDirTest::SetUp();
    // GUEST has a blank password and TENCHARS one that fills all ten cells, for the tests of the
    // two extremes.
    install({{"JSMITH", "Secret1", 5},
             {"ADAMS", "Other22", 3},
             {"GUEST", "", 9},
             {"TENCHARS", "ABCDEFGHIJ", 4}});
  }
  // The (User Id) and (User Password) records as "USERID|ACT|DENIED|CHOICE|0".
  std::vector<std::string> log() {
    std::vector<std::string> out;
    for (const LogRecord& r : logRecords()) out.push_back(describe(r));
    return out;
  }
  std::string cells() { return row(12).substr(50, 10); }  // columns 51 to 60
};

TEST_F(Signon, ScreenAsDrawn) {
  // What the user sees while the sign-on waits at the user id (the last
  // frame presented before the script ran out).
  EXPECT_THROW(SIGNON(), HeadlessTerminal::ScriptExhausted);
  // Read from term and not through row(), which would present another frame. Since substr counts
  // from 0, substr(20, 39) starts at column 21.
  EXPECT_EQ(term.row(7).substr(20, 39), "MARROWGATE APPLICATION SECURITY CONTROL");
  EXPECT_EQ(term.row(10).substr(22, 26), "Please Enter your User Id:");
  EXPECT_EQ(term.row(12).substr(21, 27), "Please Enter your Password:");
  EXPECT_EQ(term.row(17).substr(65, 8), "ESC Quit");
  EXPECT_EQ(utf8(term.row(1).substr(0, 2)), "╔═");
  EXPECT_EQ(utf8(term.row(6).substr(5, 2)), "╔═");
  EXPECT_EQ(utf8(term.row(8).substr(5, 2)), "╠═");
  EXPECT_EQ(utf8(term.row(18).substr(74, 1)), "╝");
  const struct {
    int row, col;
    std::uint8_t attr;
  } looks[] = {{1, 1, 0x3B},   {3, 40, 0x3B},  {7, 21, 0x3E},  {7, 10, 0x3B},  {10, 23, 0x31},
               {10, 50, 0x3F}, {10, 59, 0x3F}, {12, 51, 0x71}, {12, 60, 0x71}, {17, 66, 0x3E},
               {17, 70, 0x31}, {10, 49, 0xBE}, {15, 18, 0x3E}, {15, 63, 0x3E}};
  for (auto l : looks) EXPECT_EQ(term.attr(l.row, l.col), l.attr) << l.row << "," << l.col;
  // The marker is on the user id line only.
  EXPECT_EQ(term.ch(10, 49), 0x10);
  EXPECT_EQ(term.ch(12, 49), ' ');
  EXPECT_EQ(term.cursor().row, 10);
  EXPECT_EQ(term.cursor().col, 50);
}

TEST_F(Signon, UnknownIdsGetTheNoticeAndALogRecordEachUntilEsc) {
  // The x and the second Enter only dismiss the notices; Esc then leaves the blank id field.
  term.type("nobody").key(Enter).key('x').type("SMITH").key(Enter).key(Enter).key(Esc);
  std::string notice;
  term.when(2, [&] { notice = row(20); });  // at the second notice
  EXPECT_EQ(SIGNON(), 0);
  EXPECT_EQ(notice.substr(15, 50).substr(6, 39), "Sorry, this  User Id  is not on record.");
  EXPECT_EQ(term.beeps(), 2);
  // An unknown id is logged as typed, small letters included.
  EXPECT_EQ(log(), (std::vector<std::string>{"nobody|LogON|DENIED|(User Id) nobody|0",
                                             "SMITH|LogON|DENIED|(User Id) SMITH|0"}));
  // The notice is gone and the id field blank again.
  EXPECT_EQ(row(20).substr(15, 50), std::string(50, ' '));
  EXPECT_EQ(row(10).substr(49, 10), std::string(10, ' '));
}

TEST_F(Signon, EscAtTheFirstIdEndsWithoutARecord) {
  term.key(Esc);
  EXPECT_EQ(SIGNON(), 0);
  EXPECT_TRUE(log().empty());
}

TEST_F(Signon, IdInSmallLettersAndPasswordInAnotherCase) {
  term.type("jsmith").key(Enter).type("sECRET1").key(Enter).key(Enter);
  std::string prompt;
  // The one key left is the Enter that answers the F2 prompt, so the step sees that prompt.
  term.when(1, [&] { prompt = row(15); });
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(GLO.USERID.str(), "JSMITH");
  EXPECT_EQ(GLO.USERLEVEL, 5);
  EXPECT_EQ(prompt.substr(17, 46), centre("F2 to change password or ENTER to continue", 46));
  // A known id is logged in its stored form, JSMITH, though jsmith was typed.
  EXPECT_EQ(log(), (std::vector<std::string>{"JSMITH|LogON||(User Id) JSMITH|0",
                                             "JSMITH|LogON||(User Password)|0"}));
  for (const LogRecord& r : logRecords()) {
    EXPECT_EQ(r.ACCESSDATE, kToday);
    EXPECT_EQ(r.ACCESSTIME, kNow);
    EXPECT_EQ(r.PROGRAMID.str(), "direct");
  }
  EXPECT_EQ(term.beeps(), 0);
}

TEST_F(Signon, RecordsAreWrittenWhateverTheLogSwitchHolds) {
  // This switch silences CHKLOG but not the sign-on: the refused id, the accepted id and the
  // password still make three records.
  GLO.LOGACCESS = 0;
  term.type("nobody").key(Enter).key('x').type("jsmith").key(Enter).type("secret1").key(Enter).key(
      Enter);
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(log().size(), 3u);
}

TEST_F(Signon, TwoWrongPasswordsBeepTwiceEachAndAreLogged) {
  term.type("jsmith").key(Enter);
  term.type("bad").key(Enter).key('x');
  term.type("worse").key(Enter).key('x');
  term.type("secret1").key(Enter).key(Enter);
  std::string notice, cellsAfter;
  // At the first notice 17 keys are left: x, then worse with Enter and x (7), then secret1 with
  // two Enters (9).
  term.when(17, [&] { notice = row(20); });     // at the first notice
  term.when(9, [&] { cellsAfter = cells(); });  // typing again after the second
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(notice.substr(15, 50).substr(5, 40), "Sorry, this  Password  is not on record.");
  EXPECT_EQ(cellsAfter, std::string(10, ' '));
  EXPECT_EQ(term.beeps(), 4);
  EXPECT_EQ(log(),
            (std::vector<std::string>{
                "JSMITH|LogON||(User Id) JSMITH|0", "JSMITH|LogON|DENIED|(User Password)|0",
                "JSMITH|LogON|DENIED|(User Password)|0", "JSMITH|LogON||(User Password)|0"}));
}

TEST_F(Signon, TheEleventhWrongPasswordEndsItCountedAcrossIds) {
  term.type("jsmith").key(Enter);
  // Six wrong passwords here and five for ADAMS make eleven. If the count began again with the new
  // id, the sign-on would ask on and run out of keys.
  for (int i = 0; i < 6; ++i) term.type("bad").key(Enter).key('x');
  term.key(Esc);  // the cells are empty: back to the user id
  // The field still holds the old id, so Home and Ctrl-End empty it before adams is typed.
  term.key(key::Home).key(key::CtrlEnd).type("adams").key(Enter);
  for (int i = 0; i < 5; ++i) term.type("bad").key(Enter).key('x');
  EXPECT_EQ(SIGNON(), 0);
  // The last x is read too: the final notice also waits for a key.
  EXPECT_EQ(term.keysLeft(), 0u);
  EXPECT_EQ(term.beeps(), 21);  // two per wrong password, but one after the 11th
  auto records = logRecords();
  // Two accepted ids and eleven refused passwords.
  ASSERT_EQ(records.size(), 13u);
  int denied = 0;
  for (const LogRecord& r : records) denied += r.DENIED == "DENIED";
  EXPECT_EQ(denied, 11);
  EXPECT_EQ(records.back().USERID.str(), "ADAMS");
  EXPECT_EQ(GLO.USERLEVEL, 0);
}

TEST_F(Signon, ATenCharacterPasswordIsCheckedOnlyAtTheNextKey) {
  term.type("tenchars").key(Enter).type("abcdefghij").key('Z').key(Enter);
  std::string starsBefore;
  std::size_t recordsBefore = 0;
  // With two keys left the Z is still unread: ten stars are up, but the password has no record
  // yet. The Z then starts the check and is swallowed, and Enter answers the F2 prompt.
  term.when(2, [&] {
    starsBefore = cells();
    recordsBefore = logRecords().size();
  });
  EXPECT_EQ(SIGNON(), 1);  // the Z is not part of the password
  EXPECT_EQ(starsBefore, std::string(10, '*'));
  EXPECT_EQ(recordsBefore, 1u);  // only the user id so far
  EXPECT_EQ(GLO.USERID.str(), "TENCHARS");
}

TEST_F(Signon, ABlankStoredPasswordIsEnterAlone) {
  // The first Enter ends the id, the second gives the empty password, the third answers the F2
  // prompt.
  term.type("guest").key(Enter).key(Enter).key(Enter);
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(GLO.USERLEVEL, 9);
}

TEST_F(Signon, EditingKeysOfThePassword) {
  // With the x the field holds eight characters, so it is not full and the editing key can still
  // take the wrong one away.
  const struct {
    const char* name;
    std::vector<int> keys;
    int result;
  } cases[] = {
      {"Backspace removes the last", {'s', 'e', 'c', 'r', 'e', 't', '1', 'x', key::Backspace}, 1},
      {"Left removes the last", {'s', 'e', 'c', 'r', 'e', 't', '1', 'x', key::Left}, 1},
      {"other keys are ignored", {'s', 'e', key::F(5), 'c', 'r', key::Up, 'e', 't', '1'}, 1},
      {"Backspace on nothing", {key::Backspace, 's', 'e', 'c', 'r', 'e', 't', '1'}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    term.clearScript();
    term.type("jsmith").key(Enter).keys(c.keys).key(Enter).key(Enter);
    EXPECT_EQ(SIGNON(), c.result);
    // The log grows from case to case, so only its newest record is compared.
    EXPECT_EQ(log().back(), "JSMITH|LogON||(User Password)|0");
  }
}

TEST_F(Signon, StarsCursorAndEscOnThePassword) {
  term.type("jsmith").key(Enter).type("abc");
  // The first Esc empties the cells, the second finds them empty and goes back to the user id, the
  // third ends the sign-on. The steps at 3, 2 and 1 keys left look just before each of them.
  term.key(Esc).key(Esc).key(Esc);
  std::string typedCells, clearedCells, clearedMessage, idMessage;
  int cursorCol = 0, markerId = 0, markerPassword = 0;
  term.when(3, [&] {
    typedCells = cells();
    cursorCol = term.cursor().col;
    markerPassword = term.ch(12, 49);
  });
  term.when(2, [&] {
    clearedCells = cells();
    clearedMessage = clip(left(row(15).substr(17, 46)));
  });
  term.when(1, [&] {
    idMessage = clip(left(row(15).substr(17, 46)));
    markerId = term.ch(10, 49);
  });
  EXPECT_EQ(SIGNON(), 0);  // the third Esc leaves the unchanged id field
  EXPECT_EQ(typedCells, "***       ");
  EXPECT_EQ(cursorCol, 54);  // just after the last '*'
  EXPECT_EQ(markerPassword, 0x10);
  EXPECT_EQ(clearedCells, std::string(10, ' '));
  EXPECT_EQ(clearedMessage, "Enter Password");
  EXPECT_EQ(idMessage, "Enter User Id");
  EXPECT_EQ(markerId, 0x10);
  EXPECT_TRUE(term.hooksRan());
}

}  // namespace
}  // namespace quarv::test
