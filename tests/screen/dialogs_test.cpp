// The stop dialogue and the help window.
#include "services/screen/dialogs.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "screen_fixture.h"

namespace quarv {
namespace {

// Records the frames, because a dialogue has already closed its window by the time the call
// returns and the final display no longer shows it.
class DialogTest : public ScreenTest {
 protected:
  DialogTest() { term.recordFrames(true); }
  ~DialogTest() override {
    // The help file setting outlives the test object, so it is reset before the file it names is
    // removed.
    setHelpFile("");
    std::remove(helpPath.c_str());
  }
  // Searches each display line of each recorded frame separately, so a text that runs over two
  // lines is not found. Cells hold code page 437 bytes, and the text must be given in the same
  // form.
  bool anyFrameShows(std::string_view text) {
    for (const Frame& f : term.history()) {
      for (const auto& line : f) {
        std::string s;
        for (const Cell& c : line) s.push_back(static_cast<char>(c.ch));
        if (s.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
  void writeHelp(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is named as the help file.
    std::ofstream(helpPath) << text;
    setHelpFile(helpPath);
  }
  // Tests may run in parallel processes: one file each.
  std::string helpPath = ::testing::TempDir() + "quarv_help_" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                         std::to_string(::getpid()) + ".hlp";
};

TEST_F(DialogTest, StopDialogueReturnsOnEnterAndBeepsAtOtherKeys) {
  for (int ending : {int(key::Enter), int(key::CtrlEnter)}) {
    attachTerminal(&term);
    write(12, 1, "the screen below");
    // A key from before the dialogue; it must still be the last key afterwards, although the
    // dialogue reads three others.
    setLastKey(key::F(6));
    int beeps = term.beeps();
    term.keys({'x', key::F(5), ending});
    stopDialogue("DISK FULL");
    // One beep each for 'x' and F5, none for the key that ends the dialogue.
    EXPECT_EQ(term.beeps() - beeps, 2);
    EXPECT_EQ(lastKey(), key::F(6));
    EXPECT_TRUE(anyFrameShows("Program Stop  'DISK FULL'"));
    EXPECT_TRUE(anyFrameShows("Press Esc to quit program, Enter to continue"));
    EXPECT_EQ(row(12, 1, 16), "the screen below");
  }
}

// A text too long for the screen shows as much as fits, still in quotes.
TEST_F(DialogTest, StopDialogueCutsALongTextWithinItsQuotes) {
  term.keys({key::Enter});
  stopDialogue("USER: " + std::string(100, 'w') + " the end");
  // The lead-in with its opening quote takes 15 columns and the closing quote 1, which leaves 60
  // of the 76 for the text: "USER: " and 54 letters.
  const std::string shown = "Program Stop  'USER: " + std::string(54, 'w') + "'";
  ASSERT_EQ(shown.size(), 76u);  // the window's 80 columns less its frame and margins
  EXPECT_TRUE(anyFrameShows(shown));
}

TEST_F(DialogTest, StopDialogueEndsTheProgramOnEscAndCtrlEsc) {
  // In this style the child process runs the test again from its start instead of carrying on from
  // a fork. The key is scripted inside the statement, which only the child executes.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int ending : {int(key::Esc), int(key::CtrlEsc)}) {
    EXPECT_EXIT(
        {
          term.keys({ending});
          stopDialogue("USER: FILE NOT FOUND");
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(DialogTest, HelpFormat) {
  auto topics = parseHelp(
      "; a comment\n"
      "ignored before any topic\n"
      "[MainMenu]\r\n"
      "line one\n"
      "  indented ═\n"
      "\n"
      "\n"
      "[NOTES]\n"
      "; comments in a topic are left out\n"
      "notes\n");
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0].name, "MAINMENU");
  // Indentation stays and the box character becomes its one code page byte, while the carriage
  // return and the blank lines at the topic's end are dropped.
  EXPECT_EQ(topics[0].lines, (std::vector<std::string>{"line one", "  indented \xCD"}));
  EXPECT_EQ(topics[1].name, "NOTES");
  EXPECT_EQ(topics[1].lines, (std::vector<std::string>{"notes"}));
}

TEST_F(DialogTest, F1ShowsTheScreensTopicAndPutsTheScreenBack) {
  writeHelp("[FILEMENU]\nHow to use the file menu\n[OTHER]\nnot this one\n");
  Text<8> v;
  // The topic is named in lower case here and in capitals in the file; the two must still match.
  Screen s{.row = 1, .col = 1, .help = "filemenu", .items = {Entry{.row = 3, .col = 1, .var = v}}};
  OpenScreen scr(s);
  write(12, 20, "underneath the help");
  term.type("ab").keys({key::F(1), 'z'}).type("c").key(key::Enter);  // 'z' closes the help window
  scr.accept();
  EXPECT_TRUE(anyFrameShows("How to use the file menu"));
  EXPECT_TRUE(anyFrameShows(" Help "));
  EXPECT_FALSE(anyFrameShows("not this one"));
  // The 'z' went to the help window alone, and typing resumed after "ab" where F1 had interrupted
  // it.
  EXPECT_EQ(v, "abc");
  EXPECT_EQ(row(12, 20, 19), "underneath the help");
}

TEST_F(DialogTest, NoTopicShowsNothing) {
  writeHelp("[FILEMENU]\nfile menu help\n");
  Text<8> v;
  for (const char* topic : {"", "MISSING"}) {
    attachTerminal(&term);
    v.clear();
    Screen s{.row = 1, .col = 1, .help = topic, .items = {Entry{.row = 3, .col = 1, .var = v}}};
    OpenScreen scr(s);
    term.keys({key::F(1), 'x', key::Enter});
    scr.accept();
    // With no window opened, nothing swallows the 'x' and it reaches the field.
    EXPECT_EQ(v, "x");
    EXPECT_FALSE(anyFrameShows("file menu help"));
  }
}

TEST_F(DialogTest, AlertedF1EndsAcceptInstead) {
  writeHelp("[FILEMENU]\nfile menu help\n");
  Screen s{.row = 1, .col = 1, .help = "FILEMENU", .items = {Pause{.text = "wait"}}};
  OpenScreen scr(s);
  // An alerted key ends accept before the help is considered, so F1 alone is enough of a script.
  alert(key::F(1));
  term.key(key::F(1));
  scr.accept();
  EXPECT_EQ(lastKey(), key::F(1));
  EXPECT_FALSE(anyFrameShows("file menu help"));
}

TEST_F(DialogTest, LongTopicScrolls) {
  std::string text = "[LONG]\n";
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  writeHelp(text);
  term.keys({key::PgDn, key::Down, key::Esc});
  EXPECT_TRUE(showHelp("LONG"));
  EXPECT_TRUE(anyFrameShows("line 21"));
  EXPECT_TRUE(anyFrameShows("line 30"));
  // The script is used up by now, so an unknown topic must return false without waiting for a key.
  EXPECT_FALSE(showHelp("NONE"));
}

TEST(HelpFile, TheProgramsHelpFileHasEveryTopicItsScreensName) {
  std::ifstream in(std::string(SOURCE_DIR) + "/src/shell/QUARV.HLP");
  ASSERT_TRUE(in);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto topics = parseHelp(text);
  // The parser turns topic names into capitals and the comparison below is exact, so names added
  // here must be in capitals.
  for (const char* name :
       {"MAINMENU", "FILEMENU", "REPORTMN", "DIRECT", "UPDATE", "APPOINT", "NOTES"}) {
    auto it = std::find_if(topics.begin(), topics.end(),
                           [&](const HelpTopic& t) { return t.name == name; });
    // Stops the test here, because the next lines dereference the iterator.
    ASSERT_NE(it, topics.end()) << name;
    EXPECT_FALSE(it->lines.empty()) << name;
    // Parsed lines hold one byte per column, so size() is the width on the display.
    for (const std::string& line : it->lines) EXPECT_LE(line.size(), 76u) << name << ": " << line;
  }
}

}  // namespace
}  // namespace quarv
