// Outside text on its way to a terminal: what the terminal would act on
// is escaped, the rest passes.
#include "services/values/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace quarv {
namespace {

TEST(Printable, EscapesWhatATerminalWouldActOn) {
  struct Case {
    std::string text, shown;
  };
  for (const Case& c : {Case{"REPORT.TXT", "REPORT.TXT"},
                        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
                        {"a\x1b]52;c;eA==\x07z", "a\\x1b]52;c;eA==\\x07z"},
                        {"new\nline\r\t", "new\\x0aline\\x0d\\x09"},
                        {"del\x7f", "del\\x7f"},
                        {"c1 \xc2\x9b"
                         "2J",
                         "c1 \\u009b2J"},
                        {"bidi \xe2\x80\xae"
                         "cod.exe",
                         "bidi \\u202ecod.exe"},
                        {"bad \xff\xc3", "bad \\xff\\xc3"}}) {
    EXPECT_EQ(printable(c.text), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace quarv
