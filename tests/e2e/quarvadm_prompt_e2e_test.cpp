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

}  // namespace
}  // namespace quarv::testing
