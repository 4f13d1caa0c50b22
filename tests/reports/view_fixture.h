// The viewer's tests work in a directory of their own, on the headless
// terminal, with report files they write themselves.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/globals.h"
#include "reports/view_viewer.h"
#include "services/screen/console.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "support/temp_dir.h"

namespace quarv::view {

namespace fs = std::filesystem;

// "Line 1", "Line 2", ... each ended by CR LF.
inline std::string numberedLines(int count, const char* format = "Line %d") {
  std::string s;
  char buf[64];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(buf, sizeof buf, format, i);
    s += buf;
    s += "\r\n";
  }
  return s;
}

inline std::string clipped(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The keys of a search text for Ctrl-S: the entry is cleared first (it
// offers the last text).
inline void typeSearch(HeadlessTerminal& term, const std::string& text) {
  term.key(key::CtrlEnd).type(text).key(key::Enter);
}

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attachTerminal(&term);
    GLO.MESSAGE = "";
  }
  void TearDown() override {
    viewer.end();
    attachTerminal(nullptr);
    setErrorCode(0);
  }

  void report(const std::string& bytes, const std::string& name = "REPORT.TXT") {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Starts the viewer on REPORT.TXT.
  void start(int slots = kMaxSlots) { ASSERT_TRUE(viewer.start("REPORT.TXT", slots)); }
  // One key through the viewer as its loop takes it.
  void press(int k) {
    GLO.MESSAGE = "";
    viewer.act(k);
  }
  void press(std::initializer_list<int> keys) {
    for (int k : keys) press(k);
  }
  // The screen as the user sees it now.
  std::string row(int r) {
    viewer.showStatus();
    present();
    return clipped(term.row(r));
  }
  std::string rows() { return (row(25), clipped(term.row(25, 7, 11))); }
  std::string columns() { return (row(25), clipped(term.row(25, 28, 7))); }
  std::string message() { return (row(1), clipped(term.row(1, 2, 78))); }
  // Names in the directory that begin with KEY.
  std::vector<std::string> indexFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("KEY", 0) == 0)
        names.push_back(e.path().filename().string());
    return names;
  }

  test::TempDir temp;                    // the test's own directory,
  test::CurrentDir inTemp{temp.path()};  // the current one while it runs
  fs::path dir = temp.path();
  HeadlessTerminal term;
  Viewer viewer;
};

}  // namespace quarv::view
