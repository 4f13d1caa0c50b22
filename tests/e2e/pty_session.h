// A program run in a pseudo-terminal under a terminal emulator, as a user
// meets it: keys go in as the bytes a terminal sends, the screen comes out
// as text and attributes.
//
//   PtySession s({QUARV3_PATH}, {.cwd = dir});
//   ASSERT_TRUE(s.waitForText("User Id"));
//   s.send("SMITH\r");
//   auto status = s.waitExit();
//
// The session keeps a descriptor of the terminal open, so that the
// terminal's modes can still be read after the program has ended.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/vterm_screen.h"

namespace quarv::testing {

using namespace std::chrono_literals;

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  std::string term = "xterm-256color";
  std::string cwd;               // empty: the test's own directory
  std::vector<std::string> env;  // NAME=value, added to the test's environment
};

class PtySession {
 public:
  explicit PtySession(std::vector<std::string> argv, PtyOptions options = {});
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Type: the bytes go to the program as the terminal's keyboard would
  // send them ("\r" Enter, "\x1b[21~" F10).
  void send(std::string_view bytes);

  // Read what the program wrote, waiting up to waitMs for the first byte.
  void pump(int waitMs = 0);

  // Wait until cond() holds, reading the program's output meanwhile.
  bool waitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 10s);
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = 10s);

  VtermScreen& screen() { return screen_; }
  std::string text() const { return screen_.text(); }
  std::string row(int r) const { return screen_.row(r); }

  // A new window size: the program gets SIGWINCH.
  void resize(int rows, int cols);
  void signal(int sig);

  // The wait status once the program has ended; nullopt on time-out.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = 10s);
  // Wait until the program is stopped (SIGTSTP, SIGSTOP).
  bool waitStopped(std::chrono::milliseconds timeout = 10s);
  bool running();

  // Every byte the program wrote.
  const std::string& output() const { return output_; }
  // The terminal's modes now.
  termios modes() const;
  pid_t pid() const { return pid_; }

 private:
  void drain();

  VtermScreen screen_;
  std::string output_;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace quarv::testing
