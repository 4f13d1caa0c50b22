#include "services/terminal/cell_style.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarv {
namespace {

TEST(CellStyle, PcAttributesOnColourTerminals) {
  struct Case {
    int attr, colours;
    CellStyle style;
  };
  for (const Case& c : std::vector<Case>{
           {0x07, 256, {7, 0, false, false, false}},   // light grey on black
           {0x1E, 256, {11, 4, false, false, false}},  // yellow on blue
           {0x1F, 16, {15, 4, false, false, false}},   // white on blue
           {0x70, 256, {0, 7, false, false, false}},   // black on light grey
           {0x7B, 256, {14, 7, false, false, false}},  // light cyan on light grey
           {0x06, 256, {3, 0, false, false, false}},   // brown
           {0x08, 256, {8, 0, false, false, false}},   // dark grey
           {0xF4, 256, {1, 7, false, true, false}},    // blinking red on light grey
           {0x1E, 8, {3, 4, true, false, false}},      // yellow is bold brown on 8 colours
           {0x47, 8, {7, 1, false, false, false}},     // light grey on red
       }) {
    EXPECT_EQ(cellStyle(std::uint8_t(c.attr), c.colours), c.style) << std::hex << c.attr;
  }
}

TEST(CellStyle, Monochrome) {
  EXPECT_TRUE(cellStyle(0x70, 0).reverse);
  EXPECT_FALSE(cellStyle(0x07, 0).reverse);
  EXPECT_TRUE(cellStyle(0x0F, 0).bold);
  EXPECT_EQ(cellStyle(0x1F, 0).fg, -1);
}

}  // namespace
}  // namespace quarv
