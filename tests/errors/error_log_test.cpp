/*
 * Checks how one line of the error log is built and how it reaches the disk. The first test runs
 * errorLogLine over a table of inputs and touches no file. The other two call appendErrorLog on
 * paths in a temporary directory of their own, then look at the bool it returned and at what is on
 * the disk afterwards.
 */
#include "errors/error_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/values/dates.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

// The rows below fill these members by position, so a member added in the middle would shift the
// values of every row.
struct LineCase {
  const char* what;
  long date, time;
  int code;
  std::string text, location, line;
};

TEST(ErrorLogLine, FieldsAsTheLogHoldsThem) {
  const long jan5 = dateNumber(1, 5, 2026), dec31 = dateNumber(12, 31, 2099);
  // The time keeps no seconds: 9:05:17 becomes " 9:05" with a blank for the missing digit, and the
  // hour after midnight is written as 24. A quote inside the text becomes a blank, because it
  // would otherwise end the quoted field early.
  const LineCase cases[] = {
      {"no location", jan5, timeNumber(9, 5, 17), 35, "RECORD NOT FOUND", "",
       "\"26/01/05\",\" 9:05\",35,\"RECORD NOT FOUND\",\"\"\r\n"},
      {"location", jan5, timeNumber(14, 30), 37, "FILE NOT OPEN", "VIEW_/177",
       "\"26/01/05\",\"14:30\",37,\"FILE NOT OPEN\",\"VIEW_/177\"\r\n"},
      {"first minute after midnight", dec31, timeNumber(0, 0, 59, 99), 2, "FILE NOT FOUND", "",
       "\"99/12/31\",\"24:00\",2,\"FILE NOT FOUND\",\"\"\r\n"},
      {"quote in text", jan5, timeNumber(23, 59), 999, "CAN'T \"OPEN\" IT", "",
       "\"26/01/05\",\"23:59\",999,\"CAN'T  OPEN  IT\",\"\"\r\n"},
      {"text cut to 32, location to 15", jan5, timeNumber(10, 0), 41,
       "MODULE NOT COMPILED WITH CURRENT GLOBAL DATA", "SHWCNCL_/29 and more",
       "\"26/01/05\",\"10:00\",41,\"MODULE NOT COMPILED WITH CURRENT\",\"SHWCNCL_/29 and\"\r\n"},
      {"leading blanks stay, trailing go", jan5, timeNumber(10, 0), 52, " HAS COMPILE ERRORS  ",
       "  X   ", "\"26/01/05\",\"10:00\",52,\" HAS COMPILE ERRORS\",\"  X\"\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorLogLine(c.date, c.time, c.code, c.text, c.location), c.line) << c.what;
}

TEST(ErrorLogFile, IsMadeForItsOwnerAndNeverFollowsALink) {
  const test::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  const std::string path = (dir / "ERROR.LOG").string();
  ASSERT_TRUE(appendErrorLog("one\r\n", path.c_str()));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries, leaving read and write for the
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A link in the log's place, to a file of somebody else's or to none.
  const std::filesystem::path other = dir / "other", link = dir / "LINKED.LOG";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // link is tried.
  std::ofstream(other) << "keep\n";
  for (const auto& target : {other, dir / "missing"}) {
    // This removes the link itself and not its target. In the first pass there is nothing to
    // remove, which is no error.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(target, link);
    EXPECT_FALSE(appendErrorLog("two\r\n", link.c_str())) << target;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  }
  std::stringstream kept;
  kept << std::ifstream(other).rdbuf();
  EXPECT_EQ(kept.str(), "keep\n");
}

TEST(ErrorLogFile, CreatesThenAppendsLines) {
  const test::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  std::string path = (dir / "ERROR.LOG").string();
  EXPECT_TRUE(appendErrorLog("one\r\n", path.c_str()));
  EXPECT_TRUE(appendErrorLog("two\r\n", path.c_str()));
  std::stringstream s;
  // Binary mode, so that the carriage returns are compared as they were written.
  s << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_EQ(s.str(), "one\r\ntwo\r\n");
  // A log that cannot be written is told, not thrown.
  std::filesystem::create_directory(dir / "DIR.LOG");
  EXPECT_FALSE(appendErrorLog("x\r\n", (dir / "DIR.LOG").c_str()));
}

}  // namespace
}  // namespace quarv
