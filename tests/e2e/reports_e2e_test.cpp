// The reports in the real program: every item of the report menus to a
// disk file and to a printer mapped to a file, the chooser's refusals, a
// run stopped with Ctrl-Esc, a paused run resumed, a report to the screen,
// a level that may not print.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// An installation with records in the four files the reports read, and
// LPT1 printing into lpt1.out of the data directory.
class ReportsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    inst.addUser("OPERATOR", 1, "secret");
    inst.addUser("CLERK", 8, "");
    ASSERT_EQ(inst.tool({"import", "DIRECT"},
                        "DIR:LASTNAME,DIR:FIRSTNAM,DIR:ORGCODE,DIR:EXT,DIR:EMPSTAT\n"
                        "Adams,Ann,SALES,2001,ACTIVE\n"
                        "Baker,Bob,LEGAL,3012,FORMER\n"
                        "Young,Yves,PAYROLL,4001,TEMP\n"),
              0);
    ASSERT_EQ(inst.tool({"import", "MISCNBRS"},
                        "MIS:DESCRIPTION,MIS:PHONENBR\nCanteen,4400\nFire brigade,112\n"),
              0);
    ASSERT_EQ(inst.tool({"import", "REFERENC"}, "REF:DESCRIPTION,REF:DATE\nParking, 1/05/26\n"), 0);
    ASSERT_EQ(
        inst.tool({"import", "ADDRESS"},
                  "ADD:LAST,ADD:FIRST,ADD:COMPANY,ADD:CITY\nOrtega,Ruth,Northwind,Portsmouth\n"),
        0);
    // LPT1 prints into a file.
    std::string conf = readFile(inst.config());
    conf = std::regex_replace(conf, std::regex("printer\\.LPT1 = [^\n]*"),
                              "printer.LPT1 = file:" + inst.file("lpt1.out").string());
    std::ofstream(inst.config(), std::ios::binary | std::ios::trunc) << conf;
  }

  // From the main menu bar into the report menu.
  void reportMenu(PtySession& s) {
    s.send("m");
    ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
    s.send("m");  // "Menu of reports"
    ASSERT_TRUE(s.waitForText("REPORT MENU")) << s.text();
  }

  // Item n (1 ..) of the menu on the screen, then the chooser.
  void item(PtySession& s, int n) {
    s.send(kHome);
    for (int i = 1; i < n; ++i) s.send(kDown);
    s.send(kEnter);
    ASSERT_TRUE(s.waitForText("Please choose a destination for the report")) << s.text();
  }

  // The report is written whole when it ends in FF CR (or the banner).
  bool waitForReport(PtySession& s, const std::string& name, std::string_view ending = "\f\r") {
    return s.waitFor([&] {
      std::string t = readFile(inst.file(name));
      return t.size() > ending.size() &&
             t.compare(t.size() - ending.size(), ending.size(), ending) == 0 &&
             !shows(s, "Please choose a destination");
    });
  }

  Installation inst;
};

TEST_F(ReportsEndToEnd, EveryReportMenuItemPrintsToDiskAndToAPrinter) {
  PtySession s({QUARV3_PATH}, in(inst));
  signOn(s, "operator", "SECRET");
  const char* titles[] = {
      "Report by LAST NAME",   "Report by DEPARTMENT",        "Report by PHONE NUMBER",
      "Report by LOCATION",    "Report by EMPLOYMENT STATUS", "Report of Misc numbers",
      "Reference Information", "Report by LAST NAME",         "Report by COMPANY NAME"};
  reportMenu(s);
  auto both = [&](int n, int title) {
    std::string name = "R" + std::to_string(title) + ".TXT";
    item(s, n);
    s.send("D\r" + name + "\r\r");
    ASSERT_TRUE(waitForReport(s, name)) << name << "\n" << s.text();
    std::string text = readFile(inst.file(name));
    EXPECT_NE(text.find(titles[title]), std::string::npos) << name;
    EXPECT_EQ(text.substr(0, 1), "\r") << name;
    item(s, n);
    s.send("P\r\r\r");  // Printer, LPT1, begin
    ASSERT_TRUE(s.waitFor([&] {
      return count(readFile(inst.file("lpt1.out")), "\f\r") == static_cast<std::size_t>(title + 1);
    })) << name;
    std::string printed = readFile(inst.file("lpt1.out"));
    EXPECT_EQ(printed.substr(printed.size() - text.size()), text) << name;  // the same bytes
  };
  for (int n = 1; n <= 7; ++n) both(n, n - 1);
  s.send(kEsc);  // out of the report menu and the file management menu
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, "REPORT MENU"); })) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, "FILE MANAGEMENT MENU"); })) << s.text();
  s.send(kRight);
  s.send(kRight);  // "Contact Info"
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("CONTACT INFORMATION MENU")) << s.text();
  both(3, 7);
  both(4, 8);
  s.send(kEsc);
  s.send(kEsc);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  // Only the people who are not FORMER are in the lists by name.
  std::string byName = readFile(inst.file("R0.TXT"));
  EXPECT_NE(byName.find("Adams"), std::string::npos);
  EXPECT_EQ(byName.find("Baker"), std::string::npos);
  EXPECT_NE(readFile(inst.file("R4.TXT")).find("Employment status is: FORMER"), std::string::npos);
}

TEST_F(ReportsEndToEnd, TheChooserRefusesFilesOfTheInstallation) {
  PtySession s({QUARV3_PATH}, in(inst));
  signOn(s, "operator", "SECRET");
  reportMenu(s);
  item(s, 1);
  s.send("D\rdirect.dat\r");
  ASSERT_TRUE(s.waitForText("Cannot be end with \".DAT\"")) << s.text();
  s.send(kCtrlEnd);  // the name is cleared from the cursor on
  s.send(kHome);
  s.send(kCtrlEnd);
  s.send("ERROR.LOG\r");
  ASSERT_TRUE(s.waitForText("Cannot be a program file")) << s.text();
  s.send(kF2);  // gives up
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, "Please choose a destination"); })) << s.text();
  EXPECT_TRUE(shows(s, "REPORT MENU"));
  EXPECT_FALSE(std::filesystem::exists(inst.file("ERROR.LOG")));
  s.send(kEsc);
  s.send(kEsc);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
}

TEST_F(ReportsEndToEnd, CtrlEscStopsTheRunAndThePausedRunGoesOn) {
  PtySession s({QUARV3_PATH}, in(inst));
  signOn(s, "operator", "SECRET");
  reportMenu(s);
  const std::string banner =
      "**********************\r\n*  REPORT CANCELLED  *\r\n"
      "**********************\r\n\f\r\n";
  // Ctrl-Esc typed together with the Enter that starts the run: the run
  // sees it at its first record.
  item(s, 1);
  s.send("D\rSTOP.TXT\r");
  ASSERT_TRUE(s.waitForText("Press <Enter> to begin")) << s.text();
  s.send(std::string(kEnter) + kCtrlEsc);
  ASSERT_TRUE(waitForReport(s, "STOP.TXT", banner)) << s.text();
  EXPECT_EQ(readFile(inst.file("STOP.TXT")).find("Adams"), std::string::npos);  // no detail

  // Any other key pauses; the next one goes on.
  item(s, 1);
  s.send("D\rPAUSE.TXT\r");
  ASSERT_TRUE(s.waitForText("Press <Enter> to begin")) << s.text();
  s.send(std::string(kEnter) + "x");
  ASSERT_TRUE(s.waitForText("[Ctrl-Esc] to abort.  Any other key to continue.")) << s.text();
  EXPECT_TRUE(waitForCells(s, 25, 17, "[Ctrl-Esc] to abort.  Any other key to continue."));
  s.send("y");
  ASSERT_TRUE(waitForReport(s, "PAUSE.TXT")) << s.text();
  std::string paused = readFile(inst.file("PAUSE.TXT"));
  EXPECT_NE(paused.find("Adams"), std::string::npos);
  EXPECT_NE(paused.find("Young"), std::string::npos);
  EXPECT_EQ(paused.find("CANCELLED"), std::string::npos);
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, "to continue"); })) << s.text();
  s.send(kEsc);
  s.send(kEsc);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
}

// A printer that takes the report only as fast as the test reads it: LPT2
// is a print queue whose client (an "lp" of the test, first on PATH)
// copies the job into a FIFO whose reading end the test holds. The run
// cannot end before the test has read the report whole.
class SlowPrinter {
 public:
  explicit SlowPrinter(Installation& inst) : path_(inst.file("lp.fifo")) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("open fifo");
    std::filesystem::create_directory(inst.file("bin"));
    std::ofstream(inst.file("bin/lp")) << "#!/bin/sh\nexec cat > '" << path_.string() << "'\n";
    std::filesystem::permissions(inst.file("bin/lp"), std::filesystem::perms::owner_all);
    path = "PATH=" + inst.file("bin").string() + ":" + std::getenv("PATH");
    std::string conf = readFile(inst.config());
    conf = std::regex_replace(conf, std::regex("printer\\.LPT2 = [^\n]*"),
                              "printer.LPT2 = queue:slow");
    std::ofstream(inst.config(), std::ios::binary | std::ios::trunc) << conf;
  }
  ~SlowPrinter() { ::close(fd_); }

  // Reads a little of the report at a time, letting the program draw
  // between readings, until done() holds; false when the report ended or
  // 60 s went by first.
  bool readUntil(PtySession& s, const std::function<bool()>& done) {
    for (int round = 0; round < 12000; ++round) {
      if (done()) return true;
      char buf[4096];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) printed.append(buf, std::size_t(n));
      s.pump(5);
    }
    return done();
  }

  std::string printed;
  std::string path;  // for the program's environment

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

TEST_F(ReportsEndToEnd, AKeyTypedWhileTheRunWorksPausesItAndCtrlEscStopsIt) {
  ASSERT_EQ(inst.tool({"seed", "DIRECT", "--count", "20000"}), 0);
  SlowPrinter lpt2(inst);
  PtySession s({QUARV3_PATH}, in(inst, {lpt2.path}));
  signOn(s, "operator", "SECRET");
  reportMenu(s);
  auto startOnLpt2 = [&] {
    item(s, 1);
    s.send(std::string("P\r") + kRight + "\r");  // Printer, LPT2
    ASSERT_TRUE(s.waitForText("Press <Enter> to begin")) << s.text();
    s.send(kEnter);
    ASSERT_TRUE(lpt2.readUntil(s, [&] { return shows(s, " Processed, "); })) << s.text();
  };
  const std::string_view pause = "[Ctrl-Esc] to abort.  Any other key to continue.";
  ASSERT_NO_FATAL_FAILURE(startOnLpt2());
  s.send("x");
  ASSERT_TRUE(lpt2.readUntil(s, [&] { return shows(s, pause); })) << s.text();
  const std::size_t whilePaused = lpt2.printed.size();
  s.send("y");  // goes on to the end
  ASSERT_TRUE(lpt2.readUntil(s, [&] { return count(lpt2.printed, "\f\r") == 1; })) << s.text();
  EXPECT_GT(lpt2.printed.size(), whilePaused);
  EXPECT_EQ(lpt2.printed.find("CANCELLED"), std::string::npos);
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, " Processed, ") && !shows(s, pause); })) << s.text();

  // Ctrl-Esc in the middle of the run stops it with the banner.
  lpt2.printed.clear();
  ASSERT_NO_FATAL_FAILURE(startOnLpt2());
  s.send(kCtrlEsc);
  ASSERT_TRUE(lpt2.readUntil(s, [&] {
    return lpt2.printed.ends_with("*  REPORT CANCELLED  *\r\n**********************\r\n\f\r\n");
  })) << s.text();
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, " Processed, "); })) << s.text();
  const std::size_t details = count(lpt2.printed, "\r\n\r");
  EXPECT_GT(details, 10u);
  EXPECT_LT(details, 20000u);  // not every record
  s.send(kEsc);
  s.send(kEsc);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
}

TEST_F(ReportsEndToEnd, AReportToTheScreenLeavesNoTemporaryFile) {
  PtySession s({QUARV3_PATH}, in(inst));
  signOn(s, "operator", "SECRET");
  reportMenu(s);
  item(s, 6);
  s.send("S\r\r");
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, "Please choose a destination"); })) << s.text();
  ASSERT_TRUE(s.waitFor([&] { return filesStartingWith(inst, "$T") > 0; }));
  s.send(kEsc);  // leaves the viewer
  ASSERT_TRUE(s.waitFor([&] {
    return filesStartingWith(inst, "$T") == 0 && shows(s, "REPORT MENU");
  })) << s.text();
  s.send(kEsc);
  s.send(kEsc);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
}

TEST_F(ReportsEndToEnd, ALevelThatMayNotPrintIsRefusedBeforeTheChooser) {
  PtySession s({QUARV3_PATH}, in(inst));
  signOn(s, "clerk", "");
  s.send(kRight);
  s.send(kRight);
  s.send(kRight);  // "Contact Info", open to level 8
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("CONTACT INFORMATION MENU")) << s.text();
  s.send(kHome);
  s.send(kDown);
  s.send(kDown);
  s.send(kEnter);  // "Report by Last name"
  ASSERT_TRUE(s.waitForText("a higher level of authorization!")) << s.text();
  EXPECT_FALSE(shows(s, "Please choose a destination"));
  s.send(kEnter);
  ASSERT_TRUE(waitGone(s, "a higher level of authorization!")) << s.text();
  EXPECT_TRUE(shows(s, "CONTACT INFORMATION MENU"));
  s.send(kEsc);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  auto log = accessLog(inst);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "CLERK||DENIED|RPT_ADDRLAST|7");
}

}  // namespace
}  // namespace quarv
