// What every way out of a program must leave behind on its terminal.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "e2e/pty_session.h"

namespace quarv::testing {

// What every way out must leave behind: the normal screen, a visible
// cursor, no keyboard or mouse modes, and the terminal's line discipline back.
inline void expectRestored(PtySession& s) {
  EXPECT_FALSE(s.screen().altScreen()) << "still on the alternate screen";
  EXPECT_TRUE(s.screen().cursorVisible()) << "cursor left hidden";
  EXPECT_EQ(s.screen().keyboardPushes(), 0) << "CSI u keyboard mode left on";
  EXPECT_EQ(s.screen().modifyOtherKeys(), 0) << "modifyOtherKeys left on";
  EXPECT_EQ(s.screen().mouseMode(), 0) << "mouse reporting left on";
  termios t = s.modes();
  EXPECT_TRUE(t.c_lflag & ICANON) << "terminal left raw";
  EXPECT_TRUE(t.c_lflag & ECHO) << "echo left off";
  EXPECT_TRUE(t.c_lflag & ISIG) << "signals left off";
  EXPECT_TRUE(t.c_iflag & ICRNL) << "CR translation left off";
  auto leave = s.output().rfind("\x1b[?1049l");
  auto enter = s.output().rfind("\x1b[?1049h");
  EXPECT_NE(leave, std::string::npos);
  if (leave != std::string::npos && enter != std::string::npos) {
    EXPECT_GT(leave, enter);
  }
}

}  // namespace quarv::testing
