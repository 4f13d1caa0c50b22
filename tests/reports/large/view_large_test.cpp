// The viewer over a report larger than 4 GiB.
#include "reports/view_fixture.h"

namespace quarv::view {
namespace {

TEST_F(ViewTest, PositionsPastFourGigabytes) {
  // A sparse file: 100 lines, a hole just past 4 GiB (one long line of NUL
  // characters, which the test never shows), then lines that start beyond
  // 4 GiB.
  report(numberedLines(100));
  const std::uintmax_t hole = (std::uintmax_t{1} << 32) + 1000;
  fs::resize_file("REPORT.TXT", fs::file_size("REPORT.TXT") + hole);
  std::ofstream("REPORT.TXT", std::ios::binary | std::ios::app) << "\r\n"
                                                                << numberedLines(60, "Far %d");
  start();
  press(key::CtrlPgDn);
  EXPECT_EQ(viewer.lines().known(), 161);
  EXPECT_EQ(row(24), "Far 60");
  press(key::PgUp);
  EXPECT_EQ(row(2), "Far 15");
  press(key::Up);
  EXPECT_EQ(row(2), "Far 14");
  typeSearch(term, "far 59");
  press(key::ctrl('s'));
  EXPECT_EQ(message(), "*** Found ***");
  EXPECT_EQ(row(23), "Far 59");
}

}  // namespace
}  // namespace quarv::view
