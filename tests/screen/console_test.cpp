/*
 * Checks drawing, colours, scrolling, frame output, beeps, formatted reading and code page
 * conversion against a headless terminal. Drawing calls take coordinates of the current screen,
 * while the fixture's row, attr and picture use display coordinates and present a frame before
 * they read. Tests that count frames therefore ask the terminal directly, since a fixture read
 * could itself add a frame.
 */
#include "screen_fixture.h"

namespace quarv {
namespace {

class ConsoleTest : public ScreenTest {};

TEST_F(ConsoleTest, DrawingIsRelativeToTheCurrentScreenAndClipped) {
  Screen w{.rows = 3, .cols = 10, .row = 5, .col = 20, .attr = 0x17};
  OpenScreen scr(w);
  // The screen covers display columns 20 to 29, so its column 9 is display column 28 and two cells
  // are left. Its row 2 is display row 5 + 2 - 1 = 6.
  write(2, 9, "abcdef", 0x1E);  // only "ab" fits
  EXPECT_EQ(row(6, 28, 4), "ab  ");
  EXPECT_EQ(row(6, 30, 1), " ");  // column 31 of the display is outside
  EXPECT_EQ(attr(6, 28), 0x1E);
  EXPECT_EQ(readScreen(2, 9, 2), "ab");
  placeCursor(3, 1);
  present();
  EXPECT_EQ(term.cursor().row, 7);
  EXPECT_EQ(term.cursor().col, 20);
}

TEST_F(ConsoleTest, BlankUsesTheDrawingColoursAndBecomesTheAnchor) {
  // Foreground 0 on background 7 gives attribute 0x70: the background sits in the high four bits.
  setColors(0, 7);
  blank(3, 4, 2, 5);
  EXPECT_EQ(attr(3, 4), 0x70);
  EXPECT_EQ(attr(4, 8), 0x70);
  // Five columns from 4 end at 8, so column 9 is the first one left alone.
  EXPECT_EQ(attr(4, 9), 0x07);
  EXPECT_EQ(console().anchor.row, 3);
  EXPECT_EQ(console().anchor.col, 4);
  EXPECT_EQ(console().anchor.width, 5);
  blank();
  EXPECT_EQ(attr(25, 80), 0x70);
}

TEST_F(ConsoleTest, ScrollMovesTheContentAndBlanksTheRowsThatComeFree) {
  for (int r = 1; r <= 4; ++r) write(r, 1, std::string(3, static_cast<char>('0' + r)));
  scroll(1, 1, 4, 2, 1);  // up one row, two columns wide
  EXPECT_EQ(picture(1, 4, 1, 3), "221\n332\n443\n  4");
  // Rows 1 and 2 land on rows 3 and 4. The third column lies outside the area, so it keeps 1 to 4
  // throughout.
  scroll(1, 1, 4, 2, -2);  // down two rows
  EXPECT_EQ(picture(1, 4, 1, 3), "  1\n  2\n223\n334");
}

TEST_F(ConsoleTest, PaintChangesAttributesOnly) {
  write(1, 1, "text", 0x07);
  paint(1, 2, 1, 2, 0x4F);
  EXPECT_EQ(row(1, 1, 4), "text");
  EXPECT_EQ(attr(1, 1), 0x07);
  EXPECT_EQ(attr(1, 2), 0x4F);
  EXPECT_EQ(attr(1, 3), 0x4F);
  EXPECT_EQ(attr(1, 4), 0x07);
}

TEST_F(ConsoleTest, OneFramePerWaitForAKey) {
  term.type("ab");
  write(1, 1, "x");
  ask();
  ask();  // nothing changed in between: no new frame
  EXPECT_EQ(term.presents(), 1);
  write(1, 1, "y");
  term.type("c");
  ask();
  EXPECT_EQ(term.presents(), 2);
  EXPECT_EQ(term.row(1, 1, 1), "y");
}

TEST_F(ConsoleTest, ProgressFlushIsLimitedToTenFramesASecond) {
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  console().setClock([&] { return now; });
  int frames = term.presents();
  for (int i = 0; i < 50; ++i) {  // 50 updates over 490 ms
    write(1, 1, std::to_string(i));
    flushProgress();
    now += std::chrono::milliseconds(10);
  }
  // Frames go out at 0, 100, 200, 300 and 400 ms; the updates in between only change the pending
  // content.
  EXPECT_EQ(term.presents() - frames, 5);
  // Update 40 fell at 400 ms and was the last one shown. The fixture's row() would present first
  // and show 49 instead.
  EXPECT_EQ(term.row(1, 1, 2), "40");
}

TEST_F(ConsoleTest, BeepDefaultsTo150HertzFor16Hundredths) {
  beep();
  beep(440, 5);
  ASSERT_EQ(term.beeps(), 2);
  EXPECT_EQ(term.tones()[0], std::make_pair(150, 16));
  EXPECT_EQ(term.tones()[1], std::make_pair(440, 5));
}

TEST_F(ConsoleTest, ReadScreenThroughAFormat) {
  write(1, 1, "SMITH     7");
  Text<10> id;
  Byte level = 0;
  EXPECT_TRUE(readScreen(1, 1, id, Format::text(10)));
  EXPECT_TRUE(readScreen(1, 11, level, Format::number(1)));
  EXPECT_EQ(id, "SMITH");
  EXPECT_EQ(level, 7);
  write(1, 11, "x");
  EXPECT_FALSE(readScreen(1, 11, level, Format::number(1)));
  // A read that fails leaves the variable as it was.
  EXPECT_EQ(level, 7);
}

TEST(Cp437, RoundTripsEveryByteAndMapsBoxLines) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp437(utf8(one)), one) << b;
  }
  EXPECT_EQ(cp437("╔═╗║╚╝╠╣"), "\xC9\xCD\xBB\xBA\xC8\xBC\xCC\xB9");
  EXPECT_EQ(cp437("é€"), "\x82?");  // the euro sign has no place in code page 437
  // What the one UTF-8 decoder refuses is no character here either: an
  // overlong slash, a surrogate, a lead byte past U+10FFFF.
  EXPECT_EQ(cp437("a\xC0\xAF"
                  "b"),
            "a??b");
  // Each refused byte gets its own question mark, not each sequence.
  EXPECT_EQ(cp437("\xED\xA0\x80"), "???");
  EXPECT_EQ(cp437("\xF5\x80\x80\x80"), "????");
}

}  // namespace
}  // namespace quarv
