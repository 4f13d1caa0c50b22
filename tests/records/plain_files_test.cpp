// Plain files: report output and printers, text by lines, comma-separated
// lines, fixed-length records, names.
#include <sys/stat.h>

#include <filesystem>

#include "services/records/plain_file.h"
#include "test_support.h"

namespace quarv::test {
namespace {

// Checks plain file output and input against the exact bytes on disk, with every file in a
// temporary folder. Report output goes to a file, a port or a print queue and falls back to the
// standard printer when its destination fails. Text and fixed-length files are written, closed and
// read back, and errors are checked through ERRORCODE after the call concerned.
class PlainFiles : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string prn = tmp.file("prn.out");
  // PRN and LPT1 lead to files the tests can read back; the three empty entries leave the other
  // ports unset, which the LPT2 case relies on.
  PrinterMap printers{.PRN = "file:" + prn, .LPT = {"file:" + tmp.file("lpt1.out"), "", "", ""}};
};

TEST_F(PlainFiles, NamesHoldOnlyTheCharactersOfDosNamesAndSlashes) {
  for (const char* ok : {"REPORT.TXT", "a#$%&'()!-_`{}.x", "x@y:z", "dir/sub/F.TXT", "C\\T.TXT"}) {
    EXPECT_EQ(checkFileName(ok), 0) << ok;
  }
  for (const char* bad :
       {"", "two words", "a*b", "what?", "a<b", "a|b", "semi;colon", "\x84.TXT"}) {
    EXPECT_EQ(checkFileName(bad), 13) << bad;
    EXPECT_EQ(ERROR(), "INVALID DATA");
  }
}

TEST_F(PlainFiles, ReportOutputWritesBytesUnchangedAndPlusAppends) {
  // The length is given because a plain C string would end at the zero byte after "Line". The 19
  // bytes are 18 characters and the literal's closing zero, so the output must keep two zero
  // bytes.
  const std::string bytes = std::string("Page 1\r\n\fLine\0two\n", 19);
  std::string out = tmp.file("R.TXT");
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
  std::string fresh = tmp.file("NEW.TXT");
  r.open("+" + fresh + "   ");  // blank padding of the destination text
  ASSERT_EQ(ERRORCODE(), 0);
  r.write("x");
  r.close();
  EXPECT_EQ(readAll(fresh), "x");
  EXPECT_FALSE(std::filesystem::exists(prn));
}

TEST_F(PlainFiles, ADestinationThatCannotBeUsedGoesToTheStandardPrinter) {
  // This record file and the log below stay open through the loop; closing either would take away
  // the reason for its 51.
  Tiny t(tmp.file("TINY.DAT"));
  t.f.CREATE();
  TextWriter log;
  log.append(tmp.file("ERROR.LOG"));
  struct Case {
    std::string destination;
    int code;
  };
  const Case cases[] = {
      {tmp.file("no/such/folder/R.TXT"), 3},
      {"bad*name", 13},
      {tmp.file("TINY.DAT"), 51},         // a record file the program has open
      {"+" + tmp.file("ERROR.LOG"), 51},  // a plain file the program has open
      {"LPT2", 5},                        // a port the settings leave unset
  };
  for (const auto& c : cases) {
    // A printer file accumulates, so without this the second case would read the text twice.
    std::filesystem::remove(prn);
    ReportOutput r(printers);
    r.open(c.destination);
    // The fallback leaves the output open and usable, yet the code still tells why the requested
    // destination failed.
    EXPECT_EQ(ERRORCODE(), c.code) << c.destination;
    EXPECT_TRUE(r.isOpen());
    EXPECT_EQ(r.target(), "PRN");
    r.write("to the printer");
    r.close();
    EXPECT_EQ(readAll(prn), "to the printer") << c.destination;
  }
  // Without a standard printer nothing can be opened at all.
  ReportOutput none(PrinterMap{});
  none.open(tmp.file("no/such/R.TXT"));
  // With no printer to fall back on, the code is still that of the missing folder.
  EXPECT_EQ(ERRORCODE(), 3);
  EXPECT_FALSE(none.isOpen());
}

TEST_F(PlainFiles, PortsGoToFilesOrPrintQueues) {
  ReportOutput r(printers);
  r.open("lpt1:");
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(r.target(), "LPT1");
  r.write("first ");
  r.close();
  r.open("LPT1");
  r.write("second");
  r.close();
  EXPECT_EQ(readAll(tmp.file("lpt1.out")), "first second");  // a printer file accumulates

  // A queue: the output is piped to "lp -d QUEUE", here a stand-in client.
  std::string bin = tmp.file("bin");
  std::filesystem::create_directory(bin);
  std::string got = tmp.file("lp.got");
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
    // More than a Linux pipe holds by default (65536 bytes), so the write can only finish while
    // the client is reading.
    q.write(std::string(100000, 'p'));
    q.close();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    // Reading the result straight after close works only if close waits for the client to finish.
    EXPECT_EQ(readAll(got), std::string(100000, 'p')) << c.where;
    EXPECT_EQ(readAll(got + ".args"), c.args) << c.where;
  }
  setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(PlainFiles, ThePrintClientIsNeverTakenFromTheCurrentDirectory) {
  // A client planted where the data files are, and a PATH whose empty and
  // relative elements stand for that directory.
  std::string planted = tmp.file("planted.ran");
  writeAll(tmp.file("lp"), "#!/bin/sh\ntouch " + planted + "\ncat > /dev/null\n");
  ::chmod(tmp.file("lp").c_str(), 0755);
  const std::string oldPath = getenv("PATH");
  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path(tmp.file(""));
  // Apart from the current directory these paths name only a folder that should not exist, so no
  // client can be found and open has to fail.
  for (const char* path : {"", ":/nonexistent", "/nonexistent::", ".", "/nonexistent:."}) {
    setenv("PATH", path, 1);
    ReportOutput q(PrinterMap{.PRN = "queue:office"});
    q.open("PRN");
    EXPECT_NE(ERRORCODE(), 0) << "PATH=" << path;
    q.close();
    EXPECT_FALSE(std::filesystem::exists(planted)) << "PATH=" << path;
  }
  // Directory and PATH belong to the whole process, so both are put back for the tests that
  // follow.
  std::filesystem::current_path(oldDir);
  setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(PlainFiles, TextLinesAndCommaSeparatedLines) {
  std::string name = tmp.file("ERROR.LOG");
  TextWriter w;
  w.create(name);
  w.writeLine("first line   ");
  // Text is quoted and loses its trailing blanks, numbers stay bare. Quotes inside text become
  // blanks before the trimming, so say "hi" ends as say, two blanks, hi.
  w.writeFields({std::string("Smith  "), 12LL, std::string("say \"hi\"  "), 1.5, std::string("")});
  w.close();
  w.append(name);
  w.writeLine("");
  w.close();
  EXPECT_EQ(readAll(name), "first line\r\n\"Smith\",12,\"say  hi\",1.5,\"\"\r\n\r\n");
}

TEST_F(PlainFiles, ReadingLinesFollowsTheControlCharacters) {
  std::string name = tmp.file("IN.TXT");
  writeAll(name, "ab\tc\r\nxyz\rQ\n0123456789ABC\nlast\x1Ajunk");
  TextReader r;
  r.open(name);
  ASSERT_EQ(ERRORCODE(), 0);
  struct Line {
    std::string text;
    // Bytes are counted as they lie in the file, line end and dropped characters included;
    // positions start at 1. The first line takes 6 bytes, so the next begins at 7; the third takes
    // 14 although only 10 characters are returned.
    long bytes, positionAfter;
  };
  const Line lines[] = {
      {"ab      c ", 6, 7},    // tab to column 9, CR then LF
      {"Qyz       ", 6, 13},   // CR returns to column 1
      {"0123456789", 14, 27},  // beyond the width dropped
      {"last      ", 5, 32},   // Ctrl-Z ends the line and the file
  };
  for (const auto& l : lines) {
    EXPECT_FALSE(r.atEnd());
    EXPECT_EQ(r.readLine(10), l.text);
    EXPECT_EQ(r.bytesRead(), l.bytes) << l.text;
    EXPECT_EQ(r.position(), l.positionAfter) << l.text;
  }
  EXPECT_TRUE(r.atEnd());
  // Moving back works even after the end was reached; 7 is the start of the second line.
  r.setPosition(7);
  EXPECT_EQ(r.readLine(3), "Qyz");
  r.close();
}

TEST_F(PlainFiles, FixedLengthRecords) {
  std::string name = tmp.file("KEY00001.001");
  writeAll(name, "previous contents");
  FixedFile f;
  f.create(name);
  for (const char* rec : {"AAAA1", "BBBB2", "CCCC3"}) f.append(rec);
  // Positions are bytes counted from 1, not record numbers: with 5-byte records the second starts
  // at 6.
  EXPECT_EQ(f.read(6, 5), "BBBB2");
  EXPECT_EQ(ERRORCODE(), 0);
  // Bytes 14 to 18 are asked for but the file ends at 15, so a partly present record is an error.
  f.read(14, 5);
  EXPECT_EQ(ERRORCODE(), 33);
  f.close();
  EXPECT_EQ(readAll(name), "AAAA1BBBB2CCCC3");
  f.open(name);
  // After reopening, append still goes to the end: 15 bytes are there, so the new record starts at
  // 16.
  f.append("DDDD4");
  EXPECT_EQ(f.read(16, 5), "DDDD4");
  removePlainFile(name);
  EXPECT_EQ(ERRORCODE(), 51);  // still open
  f.close();
  removePlainFile(name);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_FALSE(std::filesystem::exists(name));
  removePlainFile(name);
  EXPECT_EQ(ERRORCODE(), 2);
}

}  // namespace
}  // namespace quarv::test
