// A display on the headless terminal, fresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "services/screen/console.h"
#include "services/screen/cp437.h"
#include "services/screen/open_screen.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/keys.h"

namespace quarv {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { attachTerminal(&term); }
  ~ScreenTest() override { attachTerminal(nullptr); }

  // The screen as the user sees it now (the frame is presented first).
  std::string row(int r) {
    present();
    return term.row(r);
  }
  std::string row(int r, int col, int width) {
    present();
    return term.row(r, col, width);
  }
  std::uint8_t attr(int r, int c) {
    present();
    return term.attr(r, c);
  }
  // Rows first .. last, right blanks removed, joined by '\n', as UTF-8.
  std::string picture(int first, int last, int col = 1, int width = kCols) {
    present();
    std::string s;
    for (int r = first; r <= last; ++r) {
      std::string line = term.row(r, col, width);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      s += utf8(line);
      if (r < last) s += '\n';
    }
    return s;
  }

  HeadlessTerminal term;
};

}  // namespace quarv
