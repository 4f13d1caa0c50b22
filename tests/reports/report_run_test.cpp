// The report run: access, the progress line, pausing, the printers and
// their failures, and the temporary file of a report to the screen.
#include <sys/wait.h>

#include <algorithm>

#include "reports/fixture.h"
#include "reports/report_output.h"
#include "reports/temporary_file.h"
#include "services/values/program_end.h"
#include "support/error_check_end.h"
#include "support/temp_dir.h"

namespace quarv::test {
namespace {

using namespace key;

// Drives whole report runs through a scripted terminal and checks what reaches the disk, the
// printers, the log and the screen. Keys and idle steps are queued before the report is called,
// and the run uses them up in order as it looks or waits for a key. Callbacks given to then()
// inspect the state in the middle of a run, between two queued steps. Most tests end by comparing
// a file with a golden text or by checking that no key is left. The last test forks, because each
// of its cases ends the process.
std::string centred(std::string_view text) { return centre(text, 80); }

// A print client on the search path for the test: it keeps what it was
// given and how it was called, and ends with the exit code given.
class FakeLp {
 public:
  // The script appends its arguments to lp.calls and its standard input to lp.got. Two jobs would
  // therefore leave two lines in lp.calls, which is how a test can tell one job from several.
  FakeLp(const fs::path& dir, int exitCode = 0) : bin_(dir / "bin") {
    fs::create_directory(bin_);
    std::ofstream(bin_ / "lp") << "#!/bin/sh\necho \"$@\" >> " << (dir / "lp.calls").string()
                               << "\ncat >> " << (dir / "lp.got").string() << "\nexit " << exitCode
                               << "\n";
    fs::permissions(bin_ / "lp", fs::perms::owner_all);
    old_ = getenv("PATH");
    // The directory goes in front of the old path, so a search for lp finds the script before a
    // real print client.
    setenv("PATH", (bin_.string() + ":" + old_).c_str(), 1);
  }
  // PATH belongs to the whole process, so it is put back for the tests that follow.
  ~FakeLp() { setenv("PATH", old_.c_str(), 1); }

 private:
  fs::path bin_;
  std::string old_;
};

TEST_F(ReportTest, ALevelThatMayNotPrintSeesTheNoticeAndNothingElse) {
  addAll(directRecords());
  GLO.USERLEVEL = 8;
  term.keys({Enter});  // the denial notice
  RPT_DEPART();
  EXPECT_EQ(GLO.ACTION, 0);  // the chooser was never called
  EXPECT_TRUE(filesLike("OUT").empty());
  EXPECT_TRUE(filesLike("$T").empty());
  EXPECT_EQ(term.keysLeft(), 0u);
  LogRecord last;
  LOGFILE.SET();
  // Reads to the end so that last holds the newest entry, whatever was logged before it.
  while (!LOGFILE.isEOF()) {
    LOGFILE.NEXT();
    last = LOG;
  }
  EXPECT_EQ(last.MENUCHOICE, "RPT_DEPART");
  EXPECT_EQ(last.DENIED, "DENIED");
  // The entry holds 7 while the user's level is 8, so the logged figure is not the user's own
  // level.
  EXPECT_EQ(last.DENIEDLEVEL, 7);
}

TEST_F(ReportTest, LeavingTheChooserWritesNothing) {
  addAll(directRecords());
  // Ctrl-Esc comes after a file name has been typed and entered, so even a destination already
  // named must not be created.
  term.keys({'D', Enter}).type("OUT.TXT").keys({Enter, CtrlEsc});
  RPT_LASTNAME();
  EXPECT_EQ(GLO.ACTION, 2);
  EXPECT_FALSE(fs::exists(path("OUT.TXT")));
  EXPECT_FALSE(fs::exists(path("prn.out")));
}

TEST_F(ReportTest, TheProgressLineCountsEveryRecordReadAndThoseThatPassTheFilter) {
  addAll(directRecords());
  toDisk("OUT.TXT");
  RPT_LASTNAME();
  // One look for a key per record, right after its progress text.
  EXPECT_EQ(term.polled, (std::vector<std::string>{
                             centred("4 Records, 1 Processed, 0 Printed,  [Ctrl-Esc] to Abort"),
                             centred("4 Records, 2 Processed, 1 Printed,  [Ctrl-Esc] to Abort"),
                             centred("4 Records, 3 Processed, 1 Printed,  [Ctrl-Esc] to Abort"),
                             centred("4 Records, 4 Processed, 2 Printed,  [Ctrl-Esc] to Abort"),
                         }));
  EXPECT_EQ(term.attr(25, 1), 0x07);  // the status line is gone again
}

TEST_F(ReportTest, ThousandsInTheProgressLineAreSeparatedByCommas) {
  DIRECT.beginBatch();
  // Every record is FORMER, so Printed stays at 0 while the other two counts grow past 999 and
  // need their comma.
  for (int i = 0; i < 1250; ++i)
    add(dirRecord("N" + std::to_string(10000 + i), "A", "X", "1", "", "L", "FORMER"));
  DIRECT.endBatch();
  toDisk("OUT.TXT");
  RPT_LASTNAME();
  ASSERT_EQ(term.polled.size(), 1250u);
  EXPECT_EQ(term.polled.back(),
            centred("1,250 Records, 1,250 Processed, 0 Printed,  [Ctrl-Esc] to Abort"));
  EXPECT_EQ(read(path("OUT.TXT")), golden("lastname_empty"));  // all FORMER: as an empty file
}

TEST_F(ReportTest, AnEmptyFileNeverShowsAProgressText) {
  toDisk("OUT.TXT");
  RPT_EMPSTAT();
  EXPECT_TRUE(term.polled.empty());
  EXPECT_EQ(read(path("OUT.TXT")), golden("empstat_empty"));
}

TEST_F(ReportTest, AnyOtherKeyPausesTheRunAndTheNextKeyGoesOn) {
  addAll(directRecords());
  toDisk("OUT.TXT");
  // The first record finds no key and the second finds 'x'. The callback then runs while the
  // paused run waits for its next key.
  term.idle().keys({'x'}).then([&] {
    EXPECT_EQ(ReportTerminal::bottomRow(),
              centred("[Ctrl-Esc] to abort.  Any other key to continue."));
  });
  term.keys({'y'});
  RPT_LASTNAME();
  EXPECT_EQ(read(path("OUT.TXT")), golden("lastname"));  // whole, without a banner
  EXPECT_EQ(lastKey(), 'y');
  // After the pause the progress comes back at once.
  ASSERT_GE(term.polled.size(), 3u);
  // Index 2 is the look at the third record: the wait that took 'y' is not among the polled texts.
  EXPECT_EQ(term.polled[2], centred("4 Records, 3 Processed, 1 Printed,  [Ctrl-Esc] to Abort"));
}

TEST_F(ReportTest, CtrlEscDuringThePauseStopsTheRun) {
  addAll(directRecords());
  toDisk("OUT.TXT");
  term.keys({'x', CtrlEsc});
  RPT_LASTNAME();
  // Pausing at the first record and then stopping must leave the same bytes as Ctrl-Esc pressed
  // there directly.
  EXPECT_EQ(read(path("OUT.TXT")), golden("lastname_stopped"));
}

TEST_F(ReportTest, PrinterPortsPrintWhereTheSettingsSendThem) {
  seedOthers();
  toPrinter(1);
  RPT_MISCNBRS();
  EXPECT_EQ(read(path("lpt1.out")), golden("miscnbrs"));
  toPrinter(3);
  RPT_MISCNBRS();
  EXPECT_EQ(read(path("lpt3.out")), golden("miscnbrs"));
  // A disk name that is a printer's device name prints there.
  toDisk("lpt1:");
  RPT_MISCNBRS();
  // The file now holds two reports, the one sent through port 1 above and this one, so a later job
  // adds to the file and does not replace it.
  EXPECT_EQ(read(path("lpt1.out")), golden("miscnbrs") + golden("miscnbrs"));
  toDisk("Prn");
  RPT_MISCNBRS();
  EXPECT_EQ(read(path("prn.out")), golden("miscnbrs"));
  EXPECT_FALSE(fs::exists(path("lpt1:")));
  EXPECT_FALSE(fs::exists(path("Prn")));
}

TEST_F(ReportTest, OneRunIsOnePrintJobBannerIncluded) {
  addAll(directRecords());
  FakeLp lp(dir_);
  Settings s = settings();
  s.printers["LPT2"] = {PrinterTarget::Kind::Queue, "office"};
  useSettings(s);
  toPrinter(2);
  term.keys({CtrlEsc});
  RPT_LASTNAME();
  // The exact text, with a single line end, shows that the client was called once; the banner in
  // lp.got below was therefore part of that job.
  EXPECT_EQ(read(path("lp.calls")), "-s -d office\n");
  EXPECT_EQ(read(path("lp.got")), golden("lastname_stopped"));
}

TEST_F(ReportTest, APrinterThatRefusesTheJobIsToldToTheUser) {
  addAll(directRecords());
  FakeLp lp(dir_, 1);
  Settings s = settings();
  s.printers["LPT4"] = {PrinterTarget::Kind::Queue, "away"};
  useSettings(s);
  toPrinter(4);
  // Four idle steps answer the looks at the four records, so the callback runs when the notice is
  // waiting for its key.
  term.idle(4).then([&] {
    EXPECT_NE(term.text().find("The printer LPT4 did not take the report"), std::string::npos)
        << term.text();
  });
  term.keys({Enter});  // the notice
  RPT_LASTNAME();
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(ReportTest, ADestinationThatCannotBeMadeGoesToTheStandardPrinterAndTheUserIsTold) {
  addAll(directRecords());
  // None of these folders exists, so the file cannot be opened and the report has to find another
  // way out.
  toDisk("no/such/folder/R.TXT");
  term.idle(4).then([&] {
    std::string shown = term.text();
    EXPECT_NE(shown.find("The report could not go to the file \"no/such/folder/R.TXT\""),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("It went to the printer PRN instead."), std::string::npos) << shown;
  });
  term.keys({Enter});
  RPT_LASTNAME();
  EXPECT_EQ(read(path("prn.out")), golden("lastname"));
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(ReportTest, WithoutAnyPrinterTheUserIsToldTheReportWentNowhere) {
  addAll(directRecords());
  Settings s = settings();
  // The standard printer is itself a file in a folder that does not exist, so the fallback fails
  // too and only the notice is left.
  s.printers["PRN"] = {PrinterTarget::Kind::File, path("no/such/prn.out")};
  useSettings(s);
  toDisk("");  // a blank name
  term.idle(4).then([&] {
    EXPECT_NE(term.text().find("It was not printed anywhere."), std::string::npos) << term.text();
  });
  term.keys({Enter});
  RPT_LASTNAME();
  EXPECT_EQ(term.keysLeft(), 0u);
}

// ---- the screen -----------------------------------------------------------

TEST_F(ReportTest, TheScreenReportLivesInATemporaryFileOnlyWhileTheViewerRuns) {
  addAll(directRecords());
  term.keys({'S', Enter, Enter}).idle(4);
  std::string name;
  term.then([&] {  // the viewer waits for its first key
    auto temps = filesLike("$T");
    ASSERT_EQ(temps.size(), 1u);
    name = temps[0];
    EXPECT_EQ(name.size(), 12u);
    EXPECT_EQ(name.substr(8), ".TMP");
    // The search starts after "$T" and first meets a non-digit at index 8, so indexes 2 to 7 are
    // six digits, and with ".TMP" the name has 12 characters.
    EXPECT_EQ(name.find_first_not_of("0123456789", 2), 8u);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in place of a regular file would fail the
    // next check.
    ASSERT_EQ(::lstat(path(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The text is already complete on disk when the viewer waits for its first key.
    EXPECT_EQ(read(path(name)), golden("lastname"));
  });
  term.keys({Esc});
  RPT_LASTNAME();
  EXPECT_EQ(term.keysLeft(), 0u);
  EXPECT_TRUE(filesLike("$T").empty());
  EXPECT_EQ(GLO.DEVICE, name);  // the name of the deleted file
  // The next run of the same report to a printer does not call the viewer.
  toPrinter(1);
  RPT_LASTNAME();
  EXPECT_EQ(read(path("lpt1.out")), golden("lastname"));
  EXPECT_EQ(term.keysLeft(), 0u);
}

// A file put in the place of the temporary file while the run works is
// neither shown nor left: the run reads back the file it made.
TEST_F(ReportTest, TheScreenReportIsReadBackThroughTheFileTheRunMade) {
  addAll(directRecords());
  term.keys({'S', Enter, Enter, 'x'});  // pauses the run at its first record
  term.then([&] {
    auto temps = filesLike("$T");
    ASSERT_EQ(temps.size(), 1u);
    std::ofstream(path("other"), std::ios::binary) << "SOMEBODY ELSE'S TEXT\r\n";
    fs::rename(path("other"), path(temps[0]));
  });
  term.keys({'y'}).idle(50);  // no key at the records after it
  term.keys({Esc});           // leaves the viewer
  term.recordFrames(true);
  RPT_LASTNAME();
  EXPECT_EQ(term.keysLeft(), 0u);
  auto shown = [&](std::string_view what) {
    return std::any_of(term.history().begin(), term.history().end(), [&](const Frame& f) {
      for (const auto& row : f) {
        std::string text;
        for (const Cell& c : row) text += static_cast<char>(c.ch);
        if (text.find(what) != std::string::npos) return true;
      }
      return false;
    });
  };
  EXPECT_TRUE(shown("Report by LAST NAME"));
  EXPECT_FALSE(shown("SOMEBODY ELSE"));
  EXPECT_TRUE(filesLike("$T").empty());
}

TEST_F(ReportTest, AStoppedScreenReportIsShownWithItsBannerAndDeleted) {
  addAll(directRecords());
  // Ctrl-Esc stops the run at the first record, yet the viewer still opens, which is why an Esc is
  // queued further down to leave it.
  term.keys({'S', Enter, Enter, CtrlEsc});
  term.then([&] {
    auto temps = filesLike("$T");
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(read(path(temps[0])), golden("lastname_stopped"));
  });
  term.keys({Esc});
  RPT_LASTNAME();
  EXPECT_TRUE(filesLike("$T").empty());
}

TEST_F(ReportTest, ATemporaryNameThatExistsIsDrawnAgainAndNeverWrittenThrough) {
  addAll(directRecords());
  // With a fixed seed the test can draw the name that the run will try first. Seeding again below
  // rewinds the generator, so the run draws the same number.
  seedRandom(99);
  std::string first = "$T" + std::to_string(randomBetween(100000, 999999)) + ".TMP";
  seedRandom(99);
  std::ofstream(path("victim")) << "keep me";
  // The link takes that first name. Opening it for writing without an exclusive create would
  // overwrite the victim file.
  fs::create_symlink(path("victim"), path(first));
  term.keys({'S', Enter, Enter}).idle(4);
  term.then([&] {
    auto temps = filesLike("$T");
    // One is the planted link, the other the file made under the second name drawn.
    EXPECT_EQ(temps.size(), 2u);
  });
  term.keys({Esc});
  RPT_LASTNAME();
  EXPECT_EQ(read(path("victim")), "keep me");
  EXPECT_TRUE(fs::is_symlink(path(first)));
  EXPECT_EQ(filesLike("$T"), std::vector<std::string>{first});
}

// A read that fails anywhere in a run ends the program through the error
// check with that failure: never a report that looks complete. The run
// reads the count first, then one row ahead of each record.
TEST_F(ReportTest, AReadThatFailsInTheRunEndsInTheErrorCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  addAll(directRecords());
  const struct {
    const char* what;
    void (*report)();
    int code;
    long after;  // rows read well before it
  } cases[] = {
      {"the first record, locked", RPT_LASTNAME, err::RecordHeld, 1},
      {"a record further on, locked", RPT_LASTNAME, err::RecordHeld, 3},
      {"a record further on, the disk", RPT_LASTNAME, err::OsError, 3},
      {"a damaged page", RPT_DEPART, err::InvalidDataFile, 2},
      {"the record read again at a group's end", RPT_EMPSTAT, err::RecordHeld, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          showErrorLogAtEnd();
          toDisk("OUT.TXT");
          DIRECT.injectReadFault(c.code, c.after);
          c.report();
        },
        ::testing::ExitedWithCode(1), errorLogLineOf(c.code, ""))
        << c.what;
  }
}

// The file goes with the program, however it ends.
TEST(TemporaryFile, IsDeletedOnEveryWayOut) {
  TempDir temp;
  CurrentDir inTemp(temp.path());
  const fs::path& dir = temp.path();
  const struct {
    const char* how;
    void (*end)();
  } cases[] = {
      {"normal end", [] { endProgram(0); }},
      {"fatal error", [] { endProgram(1); }},
      {"termination signal", [] { ::raise(SIGTERM); }},
      {"hang-up", [] { ::raise(SIGHUP); }},
      {"crash", [] { ::raise(SIGSEGV); }},
      {"abort", [] { std::abort(); }},
  };
  for (const auto& c : cases) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipefd[0]);
      TemporaryReportFile f;
      std::string name = f.name() + "\n";
      [[maybe_unused]] auto n = ::write(pipefd[1], name.data(), name.size());
      ::close(pipefd[1]);
      c.end();
      ::_exit(99);
    }
    ::close(pipefd[1]);
    char buf[64] = {};
    ASSERT_GT(::read(pipefd[0], buf, sizeof buf - 1), 0) << c.how;
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string name(buf);
    name.pop_back();
    EXPECT_EQ(name.substr(0, 2), "$T") << c.how;
    EXPECT_FALSE(fs::exists(dir / name)) << c.how;
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 99)) << c.how;
  }
}

}  // namespace
}  // namespace quarv::test
