// UPDPSWD, reached as the user reaches it: F2 after a sign-on.
#include "security/updpswd.h"

#include <gtest/gtest.h>

#include "security/signon.h"
#include "security/signon_fixture.h"

namespace quarv::test {
namespace {

using key::CtrlEnter;
using key::CtrlEsc;
using key::Enter;

// The window is centred: 9 rows by 44 columns at row 9, column 19.
constexpr int kActionRow = 12, kActionCol = 26;  // window row 4, column 8
// Window positions count from 1: 9 + 6 - 1 = 14 and 19 + 30 - 1 = 48.
constexpr int kFieldRow = 14, kFieldCol = 48;    // window row 6, column 30

// SIGNON's result speaks only for the sign-on that leads to the window. How the window was left
// shows in GLO.ACTION: 0 after a save, even an untouched one, and 2 when the user gave up.
class Updpswd : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    install({{"JSMITH", "Secret1", 5}, {"ADAMS", "Other22", 3}});
  }
  // Signs JSMITH on with the old password and presses F2.
  void changeScript() { term.type("jsmith").key(Enter).type("secret1").key(Enter).key(key::F(2)); }
  std::string field() { return row(kFieldRow).substr(kFieldCol - 1, 10); }
  std::string action() { return clip(left(row(kActionRow).substr(kActionCol - 1, 30))); }
  // Reads through a handle and buffer of its own, so the check sees the file and leaves the
  // program's USER record alone.
  std::string storedHash(std::string_view id = "JSMITH") {
    OtherStation other;
    return other.read(id).PWHASH.str();
  }
  bool storedIs(std::string_view password) { return verifyPassword(password, storedHash()); }
  // A sign-on of JSMITH with this password: 1 when accepted.
  int signOnWith(std::string_view password) {
    // Drops keys left by an earlier call: an accepted password uses the first Enter and leaves the
    // Escs unread. After a refused one, Enter dismisses the notice, one Esc goes back to the id
    // and the next ends the sign-on.
    term.clearScript();
    term.type("jsmith").key(Enter).type(password).key(Enter);
    term.key(Enter);  // at the F2 prompt, or the notice of a wrong password
    term.key(key::Esc).key(key::Esc).key(key::Esc);  // and give up when it was wrong
    return SIGNON();
  }
};

TEST_F(Updpswd, ANewPasswordIsStoredAndSignsOnInAnyCase) {
  changeScript();
  term.type("NewPw1").key(Enter).key(Enter);
  std::string opening, message;
  // Eight keys left, NewPw1 and two Enters, is the window before anything is typed. The first
  // Enter leads to the pause, the second saves.
  term.when(8, [&] {
    opening = field();
    message = action();
  });
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(opening, "**********");  // whatever the stored password's length
  EXPECT_EQ(message, "Record will be Changed");
  EXPECT_EQ(GLO.ACTION, 0);
  EXPECT_EQ(GLO.USERLEVEL, 5);
  EXPECT_TRUE(storedIs("NEWPW1"));
  OtherStation other;
  UsrRecord stored = other.read("JSMITH");
  EXPECT_EQ(stored.PASSWORD.view(), PASSWORD_SEALED);
  EXPECT_EQ(stored.LEVEL, 5);
  EXPECT_EQ(signOnWith("newpw1"), 1);
  EXPECT_EQ(signOnWith("secret1"), 0);
  // Nothing of the change is logged: the two sign-ons' records only.
  std::size_t passwordRecords = 0;
  // The sign-on before the change, the one with newpw1 and the refused one with secret1 make 3.
  for (const LogRecord& r : logRecords()) passwordRecords += r.MENUCHOICE == "(User Password)";
  EXPECT_EQ(passwordRecords, 3u);
}

TEST_F(Updpswd, LeavingOrSavingUntouchedKeepsTheOldPassword) {
  const struct {
    const char* name;
    std::vector<int> keys;
    int action;
  } cases[] = {
      {"typed, then Ctrl-Esc", {'N', 'e', 'w', CtrlEsc}, 2},
      {"typed, Enter, then Ctrl-Esc at the pause", {'N', 'e', 'w', Enter, CtrlEsc}, 2},
      {"typed, then Esc twice", {'N', 'e', 'w', key::Esc, key::Esc}, 2},
      {"Enter twice without typing", {Enter, Enter}, 0},
      {"Ctrl-Enter without typing", {CtrlEnter}, 0},
  };
  // The field opens with ten stars in place of the password. Saved untouched, they must not become
  // the new password, so the hash has to stay the same.
  std::string before = storedHash();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    term.clearScript();
    changeScript();
    term.keys(c.keys);
    EXPECT_EQ(SIGNON(), 1);
    EXPECT_EQ(term.keysLeft(), 0u);
    EXPECT_EQ(GLO.ACTION, c.action);
    EXPECT_EQ(storedHash(), before);
  }
  EXPECT_EQ(signOnWith("SECRET1"), 1);
}

TEST_F(Updpswd, BlanksMakeABlankPassword) {
  changeScript();
  // Typed blanks count as a change, unlike an untouched field, and store an empty password.
  term.type("   ").key(Enter).key(Enter);
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_TRUE(storedIs(""));
  EXPECT_EQ(signOnWith(""), 1);
}

TEST_F(Updpswd, EditingThePlaceholderLeavesOnlyWhatWasTyped) {
  // Right and Ctrl-End leave the first star standing; New typed after it must be stored without
  // that star.
  const struct {
    const char* name;
    std::vector<int> keys;
    const char* stored;
  } cases[] = {
      {"Del ten times",
       {key::Del, key::Del, key::Del, key::Del, key::Del, key::Del, key::Del, key::Del, key::Del,
        key::Del},
       ""},
      {"Right, Ctrl-End, typed", {key::Right, key::CtrlEnd, 'N', 'e', 'w'}, "NEW"},
      {"End, Backspace, Home, Ctrl-End", {key::End, key::Backspace, key::Home, key::CtrlEnd}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    term.clearScript();
    changeScript();
    term.keys(c.keys).key(Enter).key(Enter);
    EXPECT_EQ(SIGNON(), 1);
    EXPECT_EQ(GLO.ACTION, 0);
    EXPECT_TRUE(storedIs(c.stored));
    OtherStation().setPassword("JSMITH", "Secret1");  // for the next case's sign-on
  }
}

TEST_F(Updpswd, LeadingBlanksAreDropped) {
  changeScript();
  term.type("  abc").key(CtrlEnter);
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(GLO.ACTION, 0);
  EXPECT_TRUE(storedIs("ABC"));
}

TEST_F(Updpswd, OtherKeysAtThePauseOnlyBeep) {
  changeScript();
  term.type("NewPw1").key(Enter).key('x').key(key::F(5)).key(Enter);
  int beepsAtPause = 0;
  std::string hashAtPause;
  // The one key left is the saving Enter: x and F5 have beeped once each and the file still has
  // the old hash.
  term.when(1, [&] {
    beepsAtPause = term.beeps();
    hashAtPause = storedHash();
  });
  std::string before = storedHash();
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(beepsAtPause, 2);
  EXPECT_EQ(hashAtPause, before);
  EXPECT_TRUE(storedIs("NEWPW1"));
}

TEST_F(Updpswd, NoCharacterOfAPasswordIsEverShown) {
  term.recordFrames(true);
  changeScript();
  term.type("Q7Z").key(key::Backspace).type("#K").key(key::Home).key(Enter).key(Enter);
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_TRUE(storedIs("Q7#K"));
  int windowFrames = 0;
  for (const Frame& f : term.history()) {
    std::string cells;
    for (int c = 0; c < 10; ++c) cells += static_cast<char>(f[kFieldRow - 1][kFieldCol - 1 + c].ch);
    if (cells.find_first_not_of("* ") != std::string::npos) continue;  // not the window
    ++windowFrames;
    for (int r = 0; r < kRows; ++r) {
      std::string line;
      for (const Cell& cell : f[r]) line += static_cast<char>(cell.ch);
      // Pairs are searched because single letters also occur in labels. 7Z was on the way to being
      // erased, yet must not have shown either; ecret1 matches the old password with a large or
      // small S.
      for (std::string_view secret : {"Q7", "7Z", "#K", "ecret1", "ECRET1"})
        EXPECT_EQ(line.find(secret), std::string::npos) << "row " << r + 1 << ": " << line;
    }
  }
  // Keeps the test from passing when hardly a frame was examined.
  EXPECT_GT(windowFrames, 3);
}

TEST_F(Updpswd, AChangeByAnotherStationIsShownAndTheNextSaveWins) {
  changeScript();
  term.type("NewPw1").key(Enter).key(Enter);  // saved after the other station's change
  term.type("Again1").key(Enter).key(Enter);
  // Nine keys left is just before the Enter that saves NewPw1, so the other station's change falls
  // between the pause and the save.
  term.when(9, [&] { OtherStation().setPassword("JSMITH", "OTHER1"); });
  std::string message, shown, storedAtConflict;
  int beeps = 0;
  // By now the save has been refused and the field is back to stars, so Again1 is typed afresh.
  term.when(8, [&] {
    message = action();
    shown = field();
    beeps = term.beeps();
    storedAtConflict = storedHash();
  });
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(message, "CHANGED BY ANOTHER STATION");
  EXPECT_EQ(shown, "**********");
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(verifyPassword("OTHER1", storedAtConflict));  // nothing written over it
  EXPECT_EQ(GLO.ACTION, 0);
  EXPECT_TRUE(storedIs("AGAIN1"));
  EXPECT_TRUE(term.hooksRan());
}

TEST_F(Updpswd, AfterAConflictSavingUntouchedKeepsTheOtherStationsPassword) {
  changeScript();
  term.type("NewPw1").key(CtrlEnter).key(Enter).key(Enter);
  // This is just before Ctrl-Enter, whose save is refused. The two Enters then save the untouched
  // stars, which must keep OTHER1 and not bring back NewPw1.
  term.when(3, [&] { OtherStation().setPassword("JSMITH", "OTHER1"); });
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_EQ(GLO.ACTION, 0);
  EXPECT_TRUE(storedIs("OTHER1"));
}

TEST_F(Updpswd, AUserRemovedMeanwhileIsToldAndNeverAddedAgain) {
  changeScript();
  term.type("NewPw1").key(Enter).key(Enter);  // the save finds the record gone
  term.key(CtrlEsc);                          // and the user gives up
  // The record goes just before the saving Enter; the step at one key left sees the message before
  // Ctrl-Esc closes the window.
  term.when(2, [&] { OtherStation().remove("JSMITH"); });
  std::string message, shown;
  int beeps = 0;
  term.when(1, [&] {
    message = action();
    shown = field();
    beeps = term.beeps();
  });
  SIGNON();
  EXPECT_EQ(message, "RECORD NOT FOUND");
  EXPECT_EQ(shown, "**********");
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(GLO.ACTION, 2);  // nothing was written
  EXPECT_TRUE(term.hooksRan());
  OtherStation other;
  // Called for its error code alone; no other file call may come between it and the check.
  other.read("JSMITH");
  EXPECT_EQ(ERRORCODE(), err::RecordNotFound);
  // The id is unknown now, so n dismisses the notice, ewpw1 is refused as a second id, Enter
  // dismisses that notice and Esc ends with 0.
  EXPECT_EQ(signOnWith("newpw1"), 0);
}

}  // namespace
}  // namespace quarv::test
