/*
 * Checks the directory calls against real files in a temporary directory. SETDIR does the search
 * and puts the first match into an entry buffer that the caller owns. The first NEXTDIR hands that
 * same result over, and later calls step on through the matches, so the same buffer has to go from
 * one call to the next. MAKEDIR and REMOVEDIR are checked by the code they return, which ERRORCODE
 * must repeat.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "extensions/dos1.h"
#include "services/values/error.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

using Entry = std::array<char, kDirEntrySize>;

// The length is given, so the blanks that pad the name stay in the result and the expected strings
// must hold them too.
std::string nameOf(const Entry& e) { return std::string(e.data() + kDirNameOffset, kDirNameSize); }
// The low byte comes first: bytes 25 5C give 5C25. The casts are needed because a plain char may
// be signed, and a byte of 80 or more would then spread its sign over the upper bits.
unsigned word(const Entry& e, int at) {
  return static_cast<unsigned char>(e[at]) | static_cast<unsigned char>(e[at + 1]) << 8;
}
unsigned long longAt(const Entry& e, int at) { return word(e, at) | word(e, at + 2) << 16; }

// A directory listing as the program's callers make it: SETDIR, then
// NEXTDIR until the code is not 0, using the entry after each success.
std::vector<std::string> listing(const std::string& spec, int* endCode = nullptr) {
  Entry e{};
  std::vector<std::string> names;
  // The code is not looked at here, since the first NEXTDIR returns it again.
  SETDIR(spec, e);
  int code;
  while ((code = NEXTDIR(e)) == 0) names.push_back(nameOf(e));
  if (endCode) *endCode = code;
  return names;
}

class Directory : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("A.DAT", "12345");
    dir.write("b.dat", "");
    dir.write("NOTES.TXT", "x");
    // At 21 characters this name does not fit the 13 of the name field, and neither listing below
    // shows it.
    dir.write("averyverylongname.dat", "");
    std::filesystem::create_directory(dir.path() / "SUB");
  }
  test::TempDir dir;
};

TEST_F(Directory, ListsMatchesBlankPaddedInNameOrder) {
  int end = -1;
  // Matching ignores case, so b.dat is found, but the entry shows the name as it is on disk.
  EXPECT_EQ(listing(dir / "*.DAT", &end),
            (std::vector<std::string>{"A.DAT        ", "b.dat        "}));
  EXPECT_EQ(end, err::NoMoreFiles);
  EXPECT_EQ(ERRORCODE(), err::NoMoreFiles);
}

TEST_F(Directory, StarDotStarTakesEveryNameAndDirectories) {
  auto names = listing(dir / "*.*");
  // The order goes by character value, so the capitals of SUB come before the small b.
  EXPECT_EQ(names, (std::vector<std::string>{".            ", "..           ", "A.DAT        ",
                                             "NOTES.TXT    ", "SUB          ", "b.dat        "}));
}

TEST_F(Directory, EntryHoldsAttributeTimeDateAndSize) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900, tm.tm_mon = 0, tm.tm_mday = 5, tm.tm_hour = 9, tm.tm_min = 5;
  // The odd second shows the rounding below. A tm_isdst of -1 lets mktime find out whether summer
  // time applies.
  tm.tm_sec = 31, tm.tm_isdst = -1;
  utimbuf times{mktime(&tm), mktime(&tm)};
  ASSERT_EQ(utime((dir / "A.DAT").c_str(), &times), 0);

  Entry e{};
  ASSERT_EQ(SETDIR(dir / "a.dat", e), 0);
  EXPECT_EQ(nameOf(e), "A.DAT        ");
  EXPECT_EQ(static_cast<unsigned char>(e[kDirAttrOffset]), 0x20);
  // Hours, minutes and seconds are packed into 5, 6 and 5 bits. Five bits cannot hold 59, so
  // seconds are stored halved: 31 becomes 15.
  EXPECT_EQ(word(e, kDirTimeOffset), 9u << 11 | 5u << 5 | 15u);
  // The year counts from 1980, so 2026 is stored as 46, above four bits of month and five of day.
  EXPECT_EQ(word(e, kDirDateOffset), 46u << 9 | 1u << 5 | 5u);
  EXPECT_EQ(longAt(e, kDirSizeOffset), 5u);

  ASSERT_EQ(SETDIR(dir / "SUB", e), 0);
  EXPECT_EQ(static_cast<unsigned char>(e[kDirAttrOffset]), 0x10);
}

TEST_F(Directory, NoMatchIsKeptForTheFirstNextdir) {
  // A pattern without a match and a plain name without one give different codes, and a file used
  // as a directory counts as a missing path.
  struct Case {
    std::string spec;
    int code;
  } cases[] = {
      {dir / "*.XYZ", err::NoMoreFiles},
      {dir / "MISSING.DAT", err::FileNotFound},
      {dir / "NODIR/*.*", err::PathNotFound},
      {dir / "A.DAT/*", err::PathNotFound},
      {"/" + std::string(130, 'x'), err::PathNotFound},
  };
  for (const auto& c : cases) {
    Entry e{};
    // Old bytes in the buffer must not matter: what NEXTDIR answers has to come from what SETDIR
    // left there.
    e.fill('#');
    EXPECT_EQ(SETDIR(c.spec, e), c.code) << c.spec;
    if (c.code == err::PathNotFound && c.spec.size() > 128) continue;  // refused before the search
    // A file that matches now must not be seen: NEXTDIR does not search.
    dir.write("LATE.XYZ", "");
    EXPECT_EQ(NEXTDIR(e), c.code) << c.spec;
    EXPECT_EQ(ERRORCODE(), c.code);
    // The kept code is given once; after that the search is simply over.
    EXPECT_EQ(NEXTDIR(e), err::NoMoreFiles) << c.spec;
    std::filesystem::remove(dir.path() / "LATE.XYZ");
  }
}

TEST_F(Directory, ShortBufferIsRefused) {
  std::array<char, 20> small{};
  EXPECT_EQ(SETDIR(dir / "*.*", small), err::InvalidData);
}

TEST_F(Directory, MakeAndRemoveDirectoryCodes) {
  std::filesystem::create_directory(dir.path() / "FULL");
  dir.write("FULL/X", "");
  std::string longPath = dir / std::string(129, 'd');
  // The rows build on each other and must stay in this order: NEW is made, refused the second
  // time, removed, and then missing.
  struct Case {
    const char* what;
    int (*fn)(std::string_view);
    std::string path;
    int code;
  } cases[] = {
      {"make new", MAKEDIR, dir / "NEW", 0},
      {"make again", MAKEDIR, dir / "NEW", err::AccessDenied},
      {"make in missing parent", MAKEDIR, dir / "NOPE/NEW", err::PathNotFound},
      {"make over 128", MAKEDIR, longPath, err::PathNotFound},
      {"remove new", REMOVEDIR, dir / "NEW  ", 0},
      {"remove missing", REMOVEDIR, dir / "NEW", err::PathNotFound},
      {"remove not empty", REMOVEDIR, dir / "FULL", err::AccessDenied},
      {"remove a file", REMOVEDIR, dir / "A.DAT", err::PathNotFound},
      {"remove over 128", REMOVEDIR, longPath, err::PathNotFound},
  };
  for (const auto& c : cases) {
    // A value that no row expects, so that a success has to store its 0 and cannot pass on an old
    // one.
    setErrorCode(99);
    EXPECT_EQ(c.fn(c.path), c.code) << c.what;
    EXPECT_EQ(ERRORCODE(), c.code) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NEW"));
}

TEST_F(Directory, CurrentDirectoryCannotBeRemoved) {
  std::filesystem::create_directory(dir.path() / "HERE");
  // The current directory belongs to the whole process, so it is put back before the fixture's
  // directory goes away.
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path() / "HERE");
  // HERE is empty, so the refusal comes from its being current and not from its contents. The dot
  // below names the same directory in another way.
  EXPECT_EQ(REMOVEDIR(dir / "HERE"), 16);
  EXPECT_EQ(REMOVEDIR("."), 16);
  std::filesystem::current_path(old);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "HERE"));
}

}  // namespace
}  // namespace quarv
