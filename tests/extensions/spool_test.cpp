/*
 * Checks how SPOOL passes a file to the print client and turns the outcome into an error code. The
 * client is looked up through PATH, so the tests point PATH at a script named lp that writes down
 * its arguments and ends with a chosen exit code. What SPOOL handed over is then read back from
 * that record.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "extensions/dos1.h"
#include "services/values/error.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

// Runs each test with PATH set to a directory of our own, put back after.
class Spool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* p = std::getenv("PATH")) oldPath = p;
    dir.write("REPORT.TXT", "line\r\n");
  }
  void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

  // A print client that records its arguments and exits with code.
  void fakeClient(int code) {
    // A directory that is already there is no error, so a test may call this twice to change the
    // exit code.
    std::filesystem::create_directory(dir.path() / "bin");
    // Each argument goes on a line of its own. PATH will hold nothing but this directory, so the
    // script names its shell in full and uses only commands built into it.
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (dir / "args") +
                         "'\necho 'request id is x'\nexit " + std::to_string(code) + "\n";
    dir.write("bin/lp", script);
    // Without the execute bit the script could not be started.
    chmod((dir / "bin/lp").c_str(), 0755);
    setenv("PATH", (dir / "bin").c_str(), 1);
  }
  std::string args() {
    std::stringstream s;
    s << std::ifstream(dir / "args").rdbuf();
    return s.str();
  }

  test::TempDir dir;
  std::string oldPath;
};

TEST_F(Spool, WithoutThePrintServiceIsAccessDenied) {
  setenv("PATH", "", 1);
  EXPECT_EQ(SPOOL(dir / "REPORT.TXT"), err::AccessDenied);
  EXPECT_EQ(ERRORCODE(), err::AccessDenied);
}

TEST_F(Spool, HandsTheFileToTheClient) {
  fakeClient(0);
  setErrorCode(99);
  EXPECT_EQ(SPOOL(dir / "REPORT.TXT   "), 0);
  EXPECT_EQ(ERRORCODE(), 0);
  // One line means one argument: the file name, with its trailing blanks gone.
  EXPECT_EQ(args(), dir / "REPORT.TXT" + "\n");
}

TEST_F(Spool, NameThatLooksLikeAnOptionStaysAName) {
  fakeClient(0);
  dir.write("-d", "x");
  auto old = std::filesystem::current_path();
  // The name has to be relative to begin with a dash, so the test moves into the directory that
  // holds it.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(SPOOL("-d"), 0);
  std::filesystem::current_path(old);
  // The added ./ keeps the client from reading the name as an option.
  EXPECT_EQ(args(), "./-d\n");
}

TEST_F(Spool, Refusals) {
  fakeClient(1);
  EXPECT_EQ(SPOOL(dir / "REPORT.TXT"), err::AccessDenied);  // the service refused
  fakeClient(0);
  // The client would report success here, so the code comes from the missing file.
  EXPECT_EQ(SPOOL(dir / "MISSING.TXT"), err::FileNotFound);
  EXPECT_EQ(SPOOL("/" + std::string(128, 'x')), err::FileNotFound);  // 129 characters
}

}  // namespace
}  // namespace quarv
