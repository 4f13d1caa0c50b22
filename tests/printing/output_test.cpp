// Report output: disk files, file printers and print queues; the print
// client.
#include "services/printing/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "records/test_support.h"
#include "services/printing/print_client.h"
#include "services/records/plain_file.h"

namespace quarv::test {
namespace {

class Output : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string prn = (tmp / "prn.out");
  PrinterMap printers{.PRN = "file:" + prn, .LPT = {"file:" + (tmp / "lpt1.out"), "", "", ""}};
};

TEST_F(Output, ReportOutputWritesBytesUnchangedAndPlusAppends) {
  const std::string bytes = std::string("Page 1\r\n\fLine\0two\n", 19);
  std::string out = (tmp / "R.TXT");
  writeAll(out, "old contents");
  ReportOutput r(printers);
  r.open(out);
  ASSERT_EQ(ERRORCODE(), 0);
  r.write(bytes);
  r.close();
  EXPECT_EQ(readAll(out), bytes);  // emptied first, then written as is
  r.open("+" + out);
  r.write("more");
  r.close();
  EXPECT_EQ(readAll(out), bytes + "more");
  std::string fresh = (tmp / "NEW.TXT");
  r.open("+" + fresh + "   ");  // blank padding of the destination text
  ASSERT_EQ(ERRORCODE(), 0);
  r.write("x");
  r.close();
  EXPECT_EQ(readAll(fresh), "x");
  EXPECT_FALSE(std::filesystem::exists(prn));
}

TEST_F(Output, ADestinationThatCannotBeUsedGoesToTheStandardPrinter) {
  Tiny t((tmp / "TINY.DAT"));
  t.f.CREATE();
  TextWriter log;
  log.append((tmp / "ERROR.LOG"));
  struct Case {
    std::string destination;
    int code;
  };
  const Case cases[] = {
      {(tmp / "no/such/folder/R.TXT"), 3},
      {"bad*name", 13},
      {(tmp / "TINY.DAT"), 51},         // a record file the program has open
      {"+" + (tmp / "ERROR.LOG"), 51},  // a plain file the program has open
      {"LPT2", 5},                      // a port the settings leave unset
  };
  for (const auto& c : cases) {
    std::filesystem::remove(prn);
    ReportOutput r(printers);
    r.open(c.destination);
    EXPECT_EQ(ERRORCODE(), c.code) << c.destination;
    EXPECT_TRUE(r.isOpen());
    EXPECT_EQ(r.target(), "PRN");
    r.write("to the printer");
    r.close();
    EXPECT_EQ(readAll(prn), "to the printer") << c.destination;
  }
  // Without a standard printer nothing can be opened at all.
  ReportOutput none(PrinterMap{});
  none.open((tmp / "no/such/R.TXT"));
  EXPECT_EQ(ERRORCODE(), 3);
  EXPECT_FALSE(none.isOpen());
}

TEST_F(Output, PortsGoToFilesOrPrintQueues) {
  ReportOutput r(printers);
  r.open("lpt1:");
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(r.target(), "LPT1");
  r.write("first ");
  r.close();
  r.open("LPT1");
  r.write("second");
  r.close();
  EXPECT_EQ(readAll((tmp / "lpt1.out")), "first second");  // a printer file accumulates

  // A queue: the output is piped to "lp -d QUEUE", here a stand-in client.
  std::string bin = (tmp / "bin");
  std::filesystem::create_directory(bin);
  std::string got = (tmp / "lp.got");
  writeAll(bin + "/lp", "#!/bin/sh\necho \"$@\" > " + got + ".args\ncat > " + got + "\n");
  ::chmod((bin + "/lp").c_str(), 0755);
  std::string oldPath = getenv("PATH");
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  const struct {
    std::string where, args;
  } queues[] = {
      {"officejet", "-s -d officejet\n"},
      {"queue:laser", "-s -d laser\n"},
      {"queue:", "-s\n"},  // the print service's default queue
  };
  for (const auto& c : queues) {
    ReportOutput q(PrinterMap{.PRN = c.where});
    q.open("PRN");
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    q.write(std::string(100000, 'p'));
    q.close();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(readAll(got), std::string(100000, 'p')) << c.where;
    EXPECT_EQ(readAll(got + ".args"), c.args) << c.where;
  }
  setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(Output, ThePrintClientIsNeverTakenFromTheCurrentDirectory) {
  // A client planted where the data files are, and a PATH whose empty and
  // relative elements stand for that directory.
  std::string planted = (tmp / "planted.ran");
  writeAll((tmp / "lp"), "#!/bin/sh\ntouch " + planted + "\ncat > /dev/null\n");
  ::chmod((tmp / "lp").c_str(), 0755);
  const std::string oldPath = getenv("PATH");
  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path((tmp / ""));
  for (const char* path : {"", ":/nonexistent", "/nonexistent::", ".", "/nonexistent:."}) {
    setenv("PATH", path, 1);
    ReportOutput q(PrinterMap{.PRN = "queue:office"});
    q.open("PRN");
    EXPECT_NE(ERRORCODE(), 0) << "PATH=" << path;
    q.close();
    EXPECT_FALSE(std::filesystem::exists(planted)) << "PATH=" << path;
  }
  std::filesystem::current_path(oldDir);
  setenv("PATH", oldPath.c_str(), 1);
}

// A print client that refuses every job with words of its own.
TEST_F(Output, WhatThePrintClientSaysIsReadByTheProgramAndNeverPassedOn) {
  std::string bin = (tmp / "bin");
  std::filesystem::create_directory(bin);
  writeAll(bin + "/lp", "#!/bin/sh\ncat > /dev/null\necho 'lp: no such queue' >&2\nexit 1\n");
  ::chmod((bin + "/lp").c_str(), 0755);
  const std::string oldPath = getenv("PATH");
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  std::string report = (tmp / "R.TXT");
  writeAll(report, "text");
  int saved = ::dup(STDERR_FILENO);
  int caught = ::open((tmp / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(caught, STDERR_FILENO);

  PrintClient job;
  ASSERT_EQ(job.startJob("office"), 0);
  job.write("a report");
  int jobCode = job.finish();
  std::string jobProblem = job.problem(), jobSaid = job.clientSaid();
  PrintClient file;
  int fileCode = file.printFile(report);

  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(caught);
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(readAll((tmp / "stderr.txt")), "");
  EXPECT_EQ(jobCode, 999);
  EXPECT_EQ(jobProblem, "the print queue \"office\" refused the job");
  EXPECT_EQ(jobSaid, "lp: no such queue\n");
  EXPECT_EQ(fileCode, 5);
  EXPECT_EQ(file.problem(), "the print service's default queue refused the job");
  EXPECT_EQ(file.clientSaid(), "lp: no such queue\n");
}

}  // namespace
}  // namespace quarv::test
