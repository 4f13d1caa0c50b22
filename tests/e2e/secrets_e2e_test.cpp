// Secrets of the running programs stay out of core files and out of what
// other processes can read in /proc: both programs dump no core, and the
// hand-over token is gone from quarv3's environment block once read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "e2e/installation.h"
#include "e2e/pty_session.h"
#include "e2e/signon_e2e_support.h"

namespace quarv::testing {
namespace {

std::string procFile(pid_t pid, const char* name) {
  return readFile("/proc/" + std::to_string(pid) + "/" + name);
}

// The soft limit on the size of a core file, from /proc/PID/limits.
std::string coreLimit(pid_t pid) {
  std::istringstream limits(procFile(pid, "limits"));
  for (std::string line; std::getline(limits, line);) {
    if (line.rfind("Max core file size", 0) == 0) {
      std::istringstream fields(line.substr(18));
      std::string soft;
      fields >> soft;
      return soft;
    }
  }
  return "?";
}

// Not dumpable: the system hands the process's /proc files to root.
bool procFilesAreRoots(pid_t pid) {
  struct stat st {};
  return ::stat(("/proc/" + std::to_string(pid) + "/environ").c_str(), &st) == 0 && st.st_uid == 0;
}

TEST(SecretsEndToEnd, TheHandOverTokenIsWipedFromTheEnvironmentAndNoCoreIsDumped) {
  Installation inst;
  inst.addUser("JSMITH", 6, "Secret1");
  std::string token;
  ASSERT_EQ(inst.tool({"handover", "JSMITH", "6"}, "", &token), 0);
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  ASSERT_GT(token.size(), 20u);
  PtySession s({QUARV3_PATH}, in(inst, {"QUARV_HANDOVER=" + token}));
  ASSERT_TRUE(waitForMainMenu(s)) << s.text();
  EXPECT_EQ(coreLimit(s.pid()), "0");
  EXPECT_TRUE(procFilesAreRoots(s.pid()));
  // Readable here only when the test runs as root; then it must not tell.
  const std::string environ = procFile(s.pid(), "environ");
  if (geteuid() == 0) {
    EXPECT_NE(environ.find("QUARV_CONFIG="), std::string::npos);  // the block was read
  }
  EXPECT_EQ(environ.find(token), std::string::npos);
  EXPECT_EQ(environ.find(token.substr(0, 16)), std::string::npos);
  s.send(kEsc);
  s.waitExit();
}

TEST(SecretsEndToEnd, TheToolDumpsNoCoreEither) {
  Installation inst;
  PtySession s({QUARVADM_PATH, "user", "add", "ALICE", "--level", "5"}, in(inst));
  ASSERT_TRUE(s.waitForText("Password for ALICE")) << s.text();
  EXPECT_EQ(coreLimit(s.pid()), "0");
  EXPECT_TRUE(procFilesAreRoots(s.pid()));
  s.send("\r");
  s.waitExit();
}

}  // namespace
}  // namespace quarv::testing
