// Plain files: text by lines, comma-separated lines, fixed-length records,
// names.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>

#include "services/records/plain_file.h"
#include "test_support.h"

namespace quarv::test {
namespace {

class PlainFiles : public ::testing::Test {
 protected:
  TempDir tmp;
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

// A text file whose write failed stays failed until it is closed: no line
// lands after the gap, even once the disk would take it again. Here the
// room runs out at a file size limit that is then lifted.
TEST_F(PlainFiles, AWriteThatFailedIsKeptUntilTheFileIsClosed) {
  const std::string name = (tmp / "OUT.TXT");
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    TextWriter w;
    if (!w.create(name)) ::_exit(10);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t was = limit.rlim_cur;
    limit.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (w.writeLine("more than eight").code() != err::OsError) ::_exit(11);
    limit.rlim_cur = was;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (w.writeLine("after").code() != err::OsError) ::_exit(12);
    if (!w.close()) ::_exit(13);
    if (!w.append(name) || !w.writeLine("again") || !w.close()) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readAll(name),
            "more tha"
            "again\r\n");
}

TEST_F(PlainFiles, TextLinesAndCommaSeparatedLines) {
  std::string name = (tmp / "ERROR.LOG");
  TextWriter w;
  w.create(name);
  w.writeLine("first line   ");
  w.writeFields({std::string("Smith  "), 12LL, std::string("say \"hi\"  "), 1.5, std::string("")});
  w.close();
  w.append(name);
  w.writeLine("");
  w.close();
  EXPECT_EQ(readAll(name), "first line\r\n\"Smith\",12,\"say  hi\",1.5,\"\"\r\n\r\n");
}

TEST_F(PlainFiles, ReadingLinesFollowsTheControlCharacters) {
  std::string name = (tmp / "IN.TXT");
  writeAll(name, "ab\tc\r\nxyz\rQ\n0123456789ABC\nlast\x1Ajunk");
  TextReader r;
  r.open(name);
  ASSERT_EQ(ERRORCODE(), 0);
  struct Line {
    std::string text;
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
  r.setPosition(7);
  EXPECT_EQ(r.readLine(3), "Qyz");
  r.close();
}

TEST_F(PlainFiles, FixedLengthRecords) {
  std::string name = (tmp / "KEY00001.001");
  writeAll(name, "previous contents");
  FixedFile f;
  f.create(name);
  for (const char* rec : {"AAAA1", "BBBB2", "CCCC3"}) f.append(rec);
  EXPECT_EQ(f.read(6, 5), "BBBB2");
  EXPECT_EQ(ERRORCODE(), 0);
  f.read(14, 5);
  EXPECT_EQ(ERRORCODE(), 33);
  f.close();
  EXPECT_EQ(readAll(name), "AAAA1BBBB2CCCC3");
  f.open(name);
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
