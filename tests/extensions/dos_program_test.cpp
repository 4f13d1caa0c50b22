/*
 * Checks what the program gets from its surroundings, the environment and the command line, and
 * the two ways it ends, GODOS and BOOT. The environment and the stored command line belong to the
 * whole process, so a test that changes them affects those after it. GODOS and BOOT do not come
 * back to their caller, so each runs in a child process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "extensions/dos1.h"
#include "services/values/program_end.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

TEST(Environment, NamesAreComparedInCapitals) {
  setenv("QUARV_TEST_VAR", "some value", 1);
  unsetenv("QUARV_NOT_SET");
  EXPECT_EQ(ENVIRONMENT("quarv_test_var"), "some value");
  // Trailing blanks, and in the next line a trailing equals sign, are not part of the name looked
  // for.
  EXPECT_EQ(ENVIRONMENT("QUARV_TEST_VAR   "), "some value");
  EXPECT_EQ(ENVIRONMENT("Quarv_Test_Var="), "some value");
  EXPECT_EQ(ENVIRONMENT("QUARV_TEST"), "");  // a prefix of a name is no match
  EXPECT_EQ(ENVIRONMENT("QUARV_NOT_SET"), "");
  // A copy, because the pointer from getenv may no longer be good once setenv has changed the
  // variable.
  std::string oldPath = std::getenv("PATH");
  setenv("PATH", "/usr/bin:/bin", 1);
  EXPECT_EQ(ENVIRONMENT("path"), "/usr/bin:/bin");
  setenv("PATH", oldPath.c_str(), 1);
}

TEST(Environment, Limits) {
  // A value of 128 characters comes back whole; one of 129 gives an empty result and is not cut.
  std::string v128(128, 'v'), v129(129, 'v'), longEntry = "LONG=" + std::string(300, 'x');
  std::string e1 = "A=" + v128, e2 = "B=" + v129, e3 = "C=found";
  const char* block[] = {e1.c_str(), e2.c_str(), longEntry.c_str(), e3.c_str(), nullptr};
  EXPECT_EQ(ENVIRONMENT("a", block), v128);
  EXPECT_EQ(ENVIRONMENT("b", block), "");
  // A long entry before the match does not hide it.
  EXPECT_EQ(ENVIRONMENT("c", block), "found");
  EXPECT_EQ(ENVIRONMENT(std::string(256, 'C'), block), "");
}

TEST(CommandLine, ArgumentsAfterTheName) {
  // Each argument gets a blank before it and blanks at the end are cut, so a single empty argument
  // leaves nothing.
  struct Case {
    std::vector<const char*> argv;
    std::string tail;
  } cases[] = {
      {{"quarv3"}, ""},
      {{"quarv3", "-x", "FILE"}, " -x FILE"},
      {{"quarv3", "a   "}, " a"},
      {{"quarv3", ""}, ""},
  };
  for (const auto& c : cases) {
    setCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(COMMAND_LINE(), c.tail);
  }
  std::string big(200, 'z');
  const char* argv[] = {"quarv3", big.c_str()};
  setCommandLine(2, argv);
  // The tail stops at 127 characters, the leading blank included.
  EXPECT_EQ(COMMAND_LINE(), " " + std::string(126, 'z'));
}

TEST(Godos, RunsTheEndHandlersAndExitsWithTheLowByte) {
  EXPECT_EXIT(
      {
        onProgramEnd([] { std::fputs("end handler ran", stderr); });
        GODOS(257);
      },
      ::testing::ExitedWithCode(1), "end handler ran");
}

// BOOT starts this same test program again with the arguments it was
// given; asked to list its tests, the new image prints them.
TEST(Boot, RestartsTheProgramWithItsArgumentsAfterTheEndHandlers) {
  test::TempDir dir;
  std::string out = dir / "out", marker = dir / "marker";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The redirected output stays open when the new image takes over, so its list of tests lands
    // in this file.
    std::freopen(out.c_str(), "w", stdout);
    const char* argv[] = {"quarv3", "--gtest_list_tests", "--gtest_filter=Boot.*"};
    setCommandLine(3, argv);
    onProgramEnd([marker] { std::ofstream(marker) << "closed"; });
    BOOT();
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  EXPECT_NE(text.str().find("RestartsTheProgramWithItsArgumentsAfterTheEndHandlers"),
            std::string::npos)
      << text.str();
  // The handler lives only in the old image, so the marker shows that it ran before the change.
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace quarv
