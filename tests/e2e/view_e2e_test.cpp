// The report viewer in the real program: `quarv3 --view FILE` on a report
// written to disk, and a report to "Screen" from the report menu.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "e2e/restore_check.h"
#include "e2e/signon_e2e_support.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

using namespace testing;
namespace fs = std::filesystem;

std::string numbered(int count, const char* format) {
  std::string s;
  char buf[96];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(buf, sizeof buf, format, i);
    s += std::string(buf) + "\r\n";
  }
  return s;
}

// A fresh directory that tells what it holds.
class TempDir : public test::TempDir {
 public:
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

bool showsRows(PtySession& s, const std::string& rows) {
  return s.waitFor([&] { return shows(s, "Rows " + rows + " "); });
}

TEST(ViewEndToEnd, ADiskReportWithoutSigningOn) {
  TempDir dir;
  std::ofstream(dir.path() / "OUT.TXT", std::ios::binary)
      << "\r          12/20/26      Report by LAST NAME\r\n\r\n"
      << numbered(300, "Person %04d   ACCOUNTING    x1234") << "Zimmer   Ruth  at the end\r\n";
  // No settings, no data files: the viewer alone.
  PtySession s({QUARV3_PATH, "--view", "OUT.TXT"},
               {.cwd = dir.path().string(), .env = {"QUARV_CONFIG=/nonexistent/quarvin.conf"}});
  ASSERT_TRUE(showsRows(s, "1-23")) << s.text();
  EXPECT_TRUE(waitForCells(s, 2, 1, "          12/20/26      Report by LAST NAME")) << s.text();
  EXPECT_TRUE(waitForCells(s, 25, 53, "←↕→-Move  Esc-Exit  F1-Help")) << s.text();

  s.send(kPgDn);
  ASSERT_TRUE(showsRows(s, "24-46")) << s.text();
  EXPECT_TRUE(waitForCells(s, 2, 1, "Person 0022")) << s.text();

  s.send(kCtrlS);
  ASSERT_TRUE(s.waitForText("Search for:")) << s.text();
  s.send("zimmer");
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("*** Found ***")) << s.text();
  EXPECT_TRUE(showsRows(s, "303-303"))
      << s.text();  // the last line, found before the end was known

  // A resize keeps the place; the screen is centred in the larger window.
  s.resize(30, 100);
  EXPECT_TRUE(s.waitFor([&] { return cells(s, 27, 11, 14) == " Rows 303-303 "; })) << s.text();
  s.send(kPgUp);
  EXPECT_TRUE(showsRows(s, "280-302")) << s.text();
  s.resize(25, 80);
  EXPECT_TRUE(s.waitFor([&] { return cells(s, 25, 1, 14) == " Rows 280-302 "; })) << s.text();

  s.send(kF1);
  ASSERT_TRUE(s.waitForText("Move to bottom of report")) << s.text();
  s.send("x");
  ASSERT_TRUE(waitGone(s, "Move to bottom of report")) << s.text();

  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  // Nothing left behind and nothing made: no index, no data file.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.TXT"});
}

TEST(ViewEndToEnd, KeysTypedDuringALongStepAreKept) {
  TempDir dir;
  std::ofstream(dir.path() / "BIG.TXT", std::ios::binary)
      << numbered(400000, "Line %07d of a long report, written to see the keys wait");
  PtySession s({QUARV3_PATH, "--view", "BIG.TXT"}, {.cwd = dir.path().string()});
  ASSERT_TRUE(showsRows(s, "1-23")) << s.text();
  // All at once: the Ups arrive while the whole report is being read.
  s.send(std::string(kCtrlPgDn) + kUp + kUp + kUp);
  // "399975-399997" is wider than the rows field: it shows the top line.
  EXPECT_TRUE(showsRows(s, "399975")) << s.text();
  EXPECT_TRUE(waitForCells(s, 2, 1, "Line 0399975")) << s.text();
  EXPECT_TRUE(waitForCells(s, 24, 1, "Line 0399997")) << s.text();
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"BIG.TXT"});
}

TEST(ViewEndToEnd, AFileThatCannotBeOpenedIsToldAndNothingIsShown) {
  TempDir dir;
  PtySession s({QUARV3_PATH, "--view", "MISSING.TXT"}, {.cwd = dir.path().string()});
  EXPECT_EQ(exitCode(s.waitExit()), 1);
  EXPECT_NE(s.output().find("cannot view MISSING.TXT: FILE NOT FOUND"), std::string::npos)
      << s.output();
}

// Only regular files: a FIFO nobody writes, a device, a folder are told at
// once; a name the terminal would act on is shown escaped.
TEST(ViewEndToEnd, WhatIsNotARegularFileIsToldAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.TXT").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "FOLDER");
  std::ofstream(dir.path() / "A\x1b[2JB") << "x\r\n";
  ASSERT_EQ(::chmod((dir.path() / "A\x1b[2JB").c_str(), 0), 0);
  struct Case {
    std::string name, told;
  };
  for (const Case& c : {Case{"PIPE.TXT", "cannot view PIPE.TXT: it is not a regular file"},
                        {"/dev/zero", "cannot view /dev/zero: "},
                        {"FOLDER", "cannot view FOLDER: it is not a regular file"},
                        {"C\x1b]52;c;eA==\x07", "cannot view C\\x1b]52;c;eA==\\x07: "}}) {
    PtySession s({QUARV3_PATH, "--view", c.name}, {.cwd = dir.path().string()});
    EXPECT_EQ(exitCode(s.waitExit()), 1) << c.told;
    EXPECT_NE(s.output().find(c.told), std::string::npos) << s.output();
  }
}

// A report of some lines and then a line of a terabyte of zero bytes (a
// sparse file): reading to the end cannot end before the test acts.
class EndlessReport : public TempDir {
 public:
  EndlessReport() {
    std::ofstream(path() / "HUGE.TXT", std::ios::binary)
        << numbered(100, "Line %03d before the hole");
    fs::resize_file(path() / "HUGE.TXT", std::uintmax_t(1) << 40);
  }
};

TEST(ViewEndToEnd, EscStopsALongStepAndTheViewerGoesOn) {
  EndlessReport dir;
  PtySession s({QUARV3_PATH, "--view", "HUGE.TXT"}, {.cwd = dir.path().string()});
  ASSERT_TRUE(showsRows(s, "1-23")) << s.text();
  s.send(kCtrlPgDn);
  ASSERT_TRUE(s.waitForText("*** Reading Lines ***")) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(s.waitForText("*** Stopped ***", 30s)) << s.text();
  EXPECT_TRUE(showsRows(s, "78-100")) << s.text();  // the lines read so far
  s.send(kCtrlS);
  s.send("zzz\r");  // searched in the rest: stopped too
  ASSERT_TRUE(s.waitForText("*** Searching ***")) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(s.waitForText("*** Stopped ***", 30s)) << s.text();
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  expectRestored(s);
}

TEST(ViewEndToEnd, SigtermEndsALongStep) {
  EndlessReport dir;
  PtySession s({QUARV3_PATH, "--view", "HUGE.TXT"}, {.cwd = dir.path().string()});
  ASSERT_TRUE(showsRows(s, "1-23")) << s.text();
  s.send(kCtrlPgDn);
  ASSERT_TRUE(s.waitForText("*** Reading Lines ***")) << s.text();
  s.signal(SIGTERM);
  EXPECT_EQ(exitCode(s.waitExit(30s)), 128 + SIGTERM) << s.text();
  expectRestored(s);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"HUGE.TXT"});
}

// A report viewed where it lies, in a folder the user may not write: the
// line index goes to the system's temporary folder instead.
TEST(ViewEndToEnd, AFolderThatMayNotBeWrittenPutsTheIndexInTheTemporaryFolder) {
  TempDir dir, tmp;
  std::ofstream(dir.path() / "OUT.TXT", std::ios::binary) << numbered(40, "Line %02d");
  // The folder is its owner's alone to write; as root the viewer runs as
  // another user, since root may write anywhere.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(tmp.path(), fs::perms::all);
  std::vector<std::string> argv = {QUARV3_PATH, "--view", "OUT.TXT"};
  if (::geteuid() == 0) {
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  } else {
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
  }
  PtySession s(argv, {.cwd = dir.path().string(), .env = {"TMPDIR=" + tmp.path().string()}});
  ASSERT_TRUE(showsRows(s, "1-23")) << s.text();
  EXPECT_TRUE(waitForCells(s, 2, 1, "Line 01")) << s.text();
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.TXT"});
  EXPECT_TRUE(tmp.names().empty());  // the index left no name behind
}

TEST(ViewEndToEnd, HelpListsTheViewOption) {
  TempDir dir;
  PtySession s({QUARV3_PATH, "--help"}, {.cwd = dir.path().string()});
  EXPECT_EQ(exitCode(s.waitExit()), 0);
  EXPECT_NE(s.output().find("--view FILE"), std::string::npos) << s.output();
}

TEST(ViewEndToEnd, AReportToTheScreenFromTheReportMenu) {
  Installation inst;
  inst.addUser("OPER", 1, "");
  ASSERT_EQ(inst.tool({"seed", "DIRECT", "--count", "120", "--seed", "7"}), 0);
  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  s.send("oper");
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("Enter Password")) << s.text();
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("F2 to change password or ENTER to continue")) << s.text();
  s.send(kEnter);
  ASSERT_TRUE(waitForMainMenu(s)) << s.text();
  s.send("m");
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  s.send("m");
  ASSERT_TRUE(s.waitForText("REPORT MENU")) << s.text();
  s.send(kEnter);  // by Last name
  ASSERT_TRUE(s.waitForText("Please choose a destination for the report")) << s.text();
  s.send(kRight);  // Screen
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("Name     :CON")) << s.text();
  s.send(kEnter);  // begin
  ASSERT_TRUE(showsRows(s, "1-23")) << s.text();
  EXPECT_TRUE(shows(s, "Report by LAST NAME")) << s.text();
  auto tempFiles = [&] { return filesStartingWith(inst, "$T"); };
  EXPECT_EQ(tempFiles(), 1);

  s.send(kPgDn);
  ASSERT_TRUE(showsRows(s, "24-46")) << s.text();
  const std::string wanted = cells(s, 10, 1, 12);  // a last name further down
  s.send(kPgUp);
  ASSERT_TRUE(showsRows(s, "1-23")) << s.text();
  s.send(kCtrlS);
  ASSERT_TRUE(s.waitForText("Search for:")) << s.text();
  s.send(wanted);
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("*** Found ***")) << s.text();
  // The message and the page can come in two updates: wait for the page.
  EXPECT_TRUE(s.waitFor([&] { return cells(s, 2, 1, 12) == wanted; })) << s.text();

  s.send(kEsc);
  ASSERT_TRUE(s.waitForText("REPORT MENU")) << s.text();
  EXPECT_TRUE(s.waitFor([&] { return tempFiles() == 0; })) << "the report's file is left";
  for (const auto& e : fs::directory_iterator(inst.dir()))
    EXPECT_NE(e.path().filename().string().rfind("KEY", 0), 0u) << e.path();
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, "REPORT MENU")) << s.text();
}

}  // namespace
}  // namespace quarv
