// quarvadm facing hostile or absurd input: the texts of its messages never
// act on the terminal, and numbers beyond what a data file can hold are
// refused rather than cut down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_harness.h"

namespace quarv {
namespace {

using test::ToolDir;
using test::ToolRun;

TEST(ToolMessages, ShowTerminalControlsFromTheInputEscaped) {
  ToolDir dir;
  dir.init();
  struct Case {
    std::string given, shown;
  };
  const std::vector<Case> cases = {
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // OSC: sets the window title
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},        // clears the screen
      {"A\x7f"
       "B\x08",
       "A\\x7fB\\x08"},  // DEL and backspace
      {"\xc2\x9b"
       "2J",
       "\\u009b2J"},  // C1 CSI
      {"\xc2\x9d"
       "0;x\xc2\x9c",
       "\\u009d0;x\\u009c"},
      {"abc\xe2\x80\xae"
       "fdp.exe",
       "abc\\u202efdp.exe"},  // right-to-left override
      {"\xe2\x81\xa6x\xe2\x81\xa9\xe2\x80\x8f", "\\u2066x\\u2069\\u200f"},
      {"\xff\xc0\xaf", "\\xff\\xc0\\xaf"},                           // not UTF-8
      {"M\xc3\xbcller \xe2\x82\xac", "M\xc3\xbcller \xe2\x82\xac"},  // plain text stays
  };
  for (const Case& c : cases) {
    ToolRun r = dir.run({"import", "DIRECT"}, c.given + "\r\n");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find("\"" + c.shown + "\""), std::string::npos) << r.err;
    for (char ch : r.err.substr(0, r.err.size() - 1)) {
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << r.err;
    }
  }
  // An argument comes back in a message too.
  ToolRun arg = dir.run({"export", "\x1b]0;x\x07"});
  EXPECT_NE(arg.code, 0);
  EXPECT_EQ(arg.err.find('\x1b'), std::string::npos) << arg.err;
  EXPECT_NE(arg.err.find("\\x1b]0;x\\x07"), std::string::npos) << arg.err;
}

TEST(ToolSeed, ACountBeyondWhatAFileHoldsIsRefused) {
  ToolDir dir;
  dir.init();
  for (std::string count : {"2147483648", "9223372036854775807", "99999999999999999999999"}) {
    ToolRun r = dir.run({"seed", "DIRECT", "--count", count});
    EXPECT_NE(r.code, 0) << count;
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find("2147483647 records at most"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.data() / "DIRECT.DAT")) << count;
  }
  ToolRun fine = dir.run({"seed", "DIRECT", "--count", "3"});
  EXPECT_EQ(fine.code, 0) << fine.err;
}

}  // namespace
}  // namespace quarv
