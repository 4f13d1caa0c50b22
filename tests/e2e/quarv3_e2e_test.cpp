// The program as a user meets it: build/quarv3 in a pseudo-terminal of
// 80 by 25 under a terminal emulator, on a data directory of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <string>

#include "e2e/restore_check.h"
#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace std::chrono_literals;
using namespace testing;

TEST(ProgramEndToEnd, StartsAtTheSignOnAndLeavesTheTerminalAsItWas) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  // The first start made the five data files and the log.
  for (const char* f :
       {"DIRECT.DAT", "MISCNBRS.DAT", "REFERENC.DAT", "ADDRESS.DAT", "APPTS.DAT", "LOG.DAT"})
    EXPECT_TRUE(std::filesystem::exists(inst.file(f))) << f;
  s.send("\x1b");  // Esc at the user id ends the program
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  expectRestored(s);
}

TEST(ProgramEndToEnd, SigtermEndsItWithTheTerminalRestored) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  s.signal(SIGTERM);
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(exitCode(status), 128 + SIGTERM);
  expectRestored(s);
}

TEST(ProgramEndToEnd, WithoutSettingsItSaysWhatToRun) {
  Installation inst;
  std::filesystem::remove(inst.config());
  PtySession s({QUARV3_PATH}, in(inst));
  EXPECT_EQ(exitCode(s.waitExit()), 1);
  s.pump(50);
  EXPECT_NE(s.text().find("quarvadm init"), std::string::npos) << s.text();
}

TEST(ProgramEndToEnd, AGarbageDataFileIsLoggedShownAndEndsWithOne) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  const std::string garbage(8192, 'Z');
  std::ofstream(inst.file("DIRECT.DAT"), std::ios::binary) << garbage;

  PtySession s({QUARV3_PATH}, in(inst));
  // Row 21 is drawn after the message (a frame may arrive in pieces).
  ASSERT_TRUE(s.waitForText("Press any key to exit to DOS")) << s.text();
  EXPECT_NE(s.text().find("An unexpected error has occurred."), std::string::npos);

  // The line is on disk before the window waits for its key.
  std::string log = readFile(inst.file("ERROR.LOG"));
  std::regex line(R"re(^"\d\d/\d\d/\d\d","[ \d]\d:\d\d",\d+,"[A-Z .'-]+",""\r\n$)re");
  EXPECT_TRUE(std::regex_match(log, line)) << log;

  s.send(" ");
  EXPECT_EQ(exitCode(s.waitExit()), 1);
  expectRestored(s);
  EXPECT_EQ(readFile(inst.file("DIRECT.DAT")), garbage) << "the file was touched";
}

// New settings over a directory made with other ones: whichever file is
// the first that they cannot open, the program says why in one sentence
// and leaves it on standard error too, with the whole path of the
// settings. For one of the program's own files that is the fatal window;
// for the shared user file the stop dialogue, whose Enter shows it again
// and whose Esc ends the program normally.
TEST(ProgramEndToEnd, SettingsOfAnotherDirectoryAreNamedInOneSentence) {
  for (bool ownFilesMade : {true, false}) {
    SCOPED_TRACE(ownFilesMade ? "DIRECT.DAT made" : "only USER.DAT made");
    Installation inst;
    inst.addUser("OPERATOR", 1, "secret");
    if (ownFilesMade) {
      PtySession first({QUARV3_PATH}, in(inst));
      ASSERT_TRUE(first.waitForText(kSignOnTitle)) << first.text();
      first.send("\x1b");
      ASSERT_EQ(exitCode(first.waitExit()), 0);
    }
    std::filesystem::remove(inst.config());
    ASSERT_EQ(inst.tool({"init", "--force"}), 0);

    PtySession s({QUARV3_PATH}, in(inst));
    if (ownFilesMade) {
      ASSERT_TRUE(s.waitForText("Press any key to exit to DOS")) << s.text();
      ASSERT_TRUE(s.waitForText("QUARV_CONFIG")) << s.text();
      EXPECT_NE(s.text().find("open DIRECT.DAT"), std::string::npos) << s.text();
      EXPECT_EQ(s.text().find("INVALID ACCESS CODE"), std::string::npos) << s.text();
      EXPECT_NE(readFile(inst.file("ERROR.LOG")).find("INVALID ACCESS CODE"), std::string::npos);
      s.send(" ");
      EXPECT_EQ(exitCode(s.waitExit()), 1);
    } else {
      const std::string stop = "Program Stop  'USER: The owner passwords of the settings";
      ASSERT_TRUE(s.waitForText("Press Esc to quit program, Enter to continue")) << s.text();
      EXPECT_TRUE(shows(s, stop)) << s.text();
      s.send(kEnter);  // shown again
      ASSERT_TRUE(s.waitForText("Press Esc to quit program, Enter to continue")) << s.text();
      EXPECT_TRUE(shows(s, stop)) << s.text();
      EXPECT_TRUE(s.running());
      s.send(kEsc);
      EXPECT_EQ(exitCode(s.waitExit()), 0);
      EXPECT_FALSE(std::filesystem::exists(inst.file("ERROR.LOG")));
    }
    expectRestored(s);
    s.pump(50);
    std::string shown = s.text();
    std::erase(shown, '\n');  // the line wraps at the terminal's edge
    EXPECT_NE(
        shown.find("quarv3: The owner passwords of the settings file " + inst.config().string() +
                   " do not open " + (ownFilesMade ? "DIRECT.DAT" : "USER.DAT")),
        std::string::npos)
        << s.text();
  }
}

// A USER.DAT that is no record file at all, alone in its directory: the
// stop dialogue too, never the fatal window.
TEST(ProgramEndToEnd, AUserFileOfRandomBytesGetsTheStopDialogue) {
  Installation inst;
  std::string noise(32768, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  std::ofstream(inst.file("USER.DAT"), std::ios::binary) << noise;
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_TRUE(s.waitForText("Press Esc to quit program, Enter to continue")) << s.text();
  EXPECT_TRUE(shows(s, "Program Stop  'USER: ")) << s.text();
  EXPECT_FALSE(shows(s, "exit to DOS")) << s.text();
  s.send("\x1b[27;5u");  // Ctrl-Esc, as a terminal with the CSI u protocol sends it
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  expectRestored(s);
}

}  // namespace
}  // namespace quarv
