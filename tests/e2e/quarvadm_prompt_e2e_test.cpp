// quarvadm's password prompt on a real terminal: the typed password is not
// echoed, and the terminal echoes again however the tool ends meanwhile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "e2e/installation.h"
#include "e2e/pty_session.h"
#include "e2e/signon_e2e_support.h"

namespace quarv::testing {
namespace {

bool echoes(const PtySession& s) { return (s.modes().c_lflag & ECHO) != 0; }

TEST(QuarvadmPrompt, ASignalWhileWaitingForThePasswordLeavesTheTerminalEchoing) {
  Installation inst;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(sig));
    PtySession s({QUARVADM_PATH, "user", "add", "ALICE", "--level", "5"}, in(inst));
    ASSERT_TRUE(s.waitForText("Password for ALICE")) << s.text();
    ASSERT_TRUE(s.waitFor([&] { return !echoes(s); }));  // waiting for the password
    s.signal(sig);
    auto status = s.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
    EXPECT_TRUE(echoes(s));
  }
  // And when it ends normally.
  PtySession s({QUARVADM_PATH, "user", "add", "ALICE", "--level", "5"}, in(inst));
  ASSERT_TRUE(s.waitFor([&] { return !echoes(s); }));
  s.send("Secret1\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << s.text();
  EXPECT_TRUE(echoes(s));
  EXPECT_EQ(s.output().find("Secret1"), std::string::npos);
}

// The progress line is rewritten in place and never wider than the
// terminal, so that it never wraps and leaves lines behind.
TEST(QuarvadmProgress, TheLineFitsTheTerminal) {
  Installation inst;
  PtySession s({QUARVADM_PATH, "seed", "DIRECT", "--count", "100000"},
               {.cols = 40, .cwd = inst.dir().string(), .env = inst.env()});
  auto status = s.waitExit(60s);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << s.output();
  std::string out = s.output();
  ASSERT_NE(out.find("Seeding DIRECT.DAT"), std::string::npos) << out;
  out = out.substr(0, out.find("Added "));  // the progress before the result
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = out.find('\r', at)) != std::string::npos; ++at) {
    std::size_t end = out.find_first_of("\r\n\x1b", at + 1);
    const std::string line = out.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    EXPECT_LT(line.size(), 40u) << line;
    ++lines;
  }
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(out.find('\n'), std::string::npos) << out;  // nothing left behind
}

}  // namespace
}  // namespace quarv::testing
