// Plain files: text by lines, comma-separated lines, fixed-length records,
// names.
#include <sys/stat.h>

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
