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
// the first that they cannot open (one of the program's own, or the shared
// user file), the stop window says why in one sentence and the program
// leaves it on standard error too, with the whole path of the settings.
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
    ASSERT_TRUE(s.waitForText("Press any key to exit to DOS")) << s.text();
    ASSERT_TRUE(s.waitForText("QUARV_CONFIG")) << s.text();
    EXPECT_NE(s.text().find(ownFilesMade ? "open DIRECT.DAT" : "open USER.DAT"), std::string::npos)
        << s.text();
    EXPECT_EQ(s.text().find("INVALID ACCESS CODE"), std::string::npos) << s.text();
    EXPECT_NE(readFile(inst.file("ERROR.LOG")).find("INVALID ACCESS CODE"), std::string::npos);

    s.send(" ");
    EXPECT_EQ(exitCode(s.waitExit()), 1);
    expectRestored(s);
    s.pump(50);
    std::string shown = s.text();
    std::erase(shown, '\n');  // the line wraps at the terminal's edge
    EXPECT_NE(shown.find("quarv3: The owner passwords of the settings file " +
                         inst.config().string() + " do not open"),
              std::string::npos)
        << s.text();
  }
}

}  // namespace
}  // namespace quarv
