// The viewer's behaviour at its edges: short and empty reports, blank
// runs, long lines, the left and right limits, the ends of the report,
// searching, the cache and the index.
#include "reports/view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "reports/view_fixture.h"
#include "services/screen/cp437.h"
#include "services/values/program_end.h"
#include "support/error_check_end.h"

namespace quarv::view {
namespace {

// Works the viewer through single keys and checks the rows, the status figures and the messages
// that result. Rows 2 to 24 show 23 report lines, between the message line and the status line, so
// most expected line numbers follow from steps of 23. The fixture's row() redraws the status and
// presents the screen before it reads, and a direct read of the terminal needs such a call first.
// Text for the search entry is queued before the key that opens it. The last tests run the full
// loop through VIEW_ instead.
TEST_F(ViewTest, ShortReportShowsItsLinesAndBothEnds) {
  report(numberedLines(10));
  start();
  EXPECT_EQ(row(2), "Line 1");
  EXPECT_EQ(row(11), "Line 10");
  for (int r = 12; r <= 24; ++r) {
    EXPECT_EQ(row(r), "") << "row " << r;
    EXPECT_EQ(term.attr(r, 40), 0x1F) << "row " << r;
  }
  EXPECT_EQ(term.attr(2, 1), 0x17);
  EXPECT_EQ(rows(), "1-10");
  EXPECT_EQ(columns(), "1-80");

  // Ten lines fit on one page, so no key here can move it; the message alone tells which end was
  // met.
  const struct {
    int key;
    const char* message;
  } cases[] = {
      {key::Down, "*** End of Report ***"},       {key::PgDn, "*** End of Report ***"},
      {key::PgUp, "*** Start of Report ***"},     {key::Up, "*** Start of Report ***"},
      {key::CtrlPgUp, "*** Start of Report ***"}, {key::CtrlPgDn, "*** End of Report ***"},
  };
  for (const auto& c : cases) {
    press(c.key);
    EXPECT_EQ(message(), c.message) << "key " << c.key;
    EXPECT_EQ(rows(), "1-10") << "key " << c.key;
    EXPECT_EQ(row(2), "Line 1") << "key " << c.key;
  }
}

TEST_F(ViewTest, EmptyReportShowsNothingAndEndsAtBothSides) {
  report("");
  start();
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(rows(), "0-0");
  for (int k : {key::Down, key::PgDn, key::CtrlPgDn, key::End}) {
    press(k);
    EXPECT_EQ(row(2), "");
  }
  press(key::Up);
  EXPECT_EQ(message(), "*** Start of Report ***");
  EXPECT_EQ(columns(), "1-80");
}

TEST_F(ViewTest, TitleLineAfterALeadingCarriageReturn) {
  // The carriage return at the start has no line feed after it, so it only goes back to column 1
  // and does not make a line of its own.
  report("\r                REPORT TITLE      1/05/26\r\n\r\nDetail\r\n");
  start();
  EXPECT_EQ(row(2), "                REPORT TITLE      1/05/26");
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(4), "Detail");
  EXPECT_EQ(rows(), "1-3");
}

TEST_F(ViewTest, OfARunOfBlankLinesOnlyTwoAreCounted) {
  // Empty lines, lines of blanks, and a line that is blank as it prints
  // (blanks, a carriage return, blanks) all count as blank.
  report("A\r\n\r\n   \r\n\r\n \r  \r\n\r\nB\r\n\r\nC\n\n\n");
  start();
  // The five blank lines after A shrink to two and the single one after B stays. Of the three line
  // feeds at the end the first closes C and the others make two blank lines, so the count is
  // 1+2+1+1+1+2 = 8.
  const char* expected[] = {"A", "", "", "B", "", "C", "", ""};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(row(2 + i), expected[i]) << "line " << i + 1;
  EXPECT_EQ(rows(), "1-8");
  EXPECT_EQ(viewer.lines().known(), 8);
}

TEST_F(ViewTest, WideLineEndRightAndHome) {
  std::string wide;
  // Column n holds the last digit of n, so a page shifted by even one column shows different text.
  for (int i = 0; i < 200; ++i) wide += char('0' + (i + 1) % 10);
  report("short\r\n" + wide + "\r\n");
  start();
  press(key::End);
  EXPECT_EQ(viewer.leftColumn(), 131);
  EXPECT_EQ(columns(), "131-210");
  EXPECT_EQ(row(3), wide.substr(130));
  press(key::Home);
  EXPECT_EQ(columns(), "1-80");
  // Right goes further than End did: 25 presses stop at 181, where only the last 20 characters of
  // the 200 are still in view.
  for (int i = 0; i < 25; ++i) press(key::Right);
  EXPECT_EQ(viewer.leftColumn(), 181);
  EXPECT_EQ(columns(), "181-260");
  EXPECT_EQ(row(3), wide.substr(180));
  for (int i = 0; i < 25; ++i) press(key::Left);
  EXPECT_EQ(viewer.leftColumn(), 1);
  EXPECT_EQ(row(3), wide.substr(0, 80));
}

TEST_F(ViewTest, LongLinesTabsAndOverprintingAsAPrinterDoesThem) {
  // A line keeps 255 characters. A carriage return goes back to column 1 and later characters
  // replace those under them, while a tab moves on without erasing. In the fourth case the tab
  // leads to column 9, so Z replaces only the "i".
  const struct {
    std::string bytes;
    std::string shown;  // from column 1
  } cases[] = {
      {std::string(300, 'x') + "END", std::string(255, 'x')},
      {"abcdef\rXY", "XYcdef"},
      {"a\tb", "a       b"},
      {"abcdefghij\r\tZ", "abcdefghZj"},
      {std::string(254, '-') + "\rA", "A" + std::string(253, '-')},
  };
  std::string file;
  for (const auto& c : cases) file += c.bytes + "\r\n";
  report(file + "last line without an end");
  start();
  for (int i = 0; i < 5; ++i) {
    std::string got = row(2 + i);
    for (int shift = 0; shift < 3; ++shift) press(key::Right);  // nothing: the left column counts
    for (int shift = 0; shift < 3; ++shift) press(key::Left);
    EXPECT_EQ(got, cases[i].shown.substr(0, 80)) << "case " << i;
  }
  press(key::End);
  EXPECT_EQ(viewer.leftColumn(), 181);  // the widest line is 255 characters
  // Columns 181 to 255 of the first line are left, which makes 75 characters.
  EXPECT_EQ(row(2), std::string(75, 'x'));
  press(key::Home);
  EXPECT_EQ(row(7), "last line without an end");
  EXPECT_EQ(rows(), "1-6");
}

TEST_F(ViewTest, ControlBytesShowAsGlyphsAndHideNothing) {
  // The explicit length of 14 is needed because a plain C string would end at the zero byte: 12
  // characters to show, then CR and LF.
  report(std::string("a\x1B[2Jb\x07\x08\x0C\x1A\x00z\r\n", 14) + "\x1A\r\nafter\r\n");
  start();
  // The call to row(2) brings the screen up to date. The text is then read straight from the
  // terminal, which does not strip blanks as the fixture does.
  const std::string first = (row(2), term.row(2, 1, 12));
  EXPECT_EQ(first, std::string("a\x1B[2Jb\x07\x08\x0C\x1A\x00z", 12));
  EXPECT_EQ(utf8(first.substr(0, 1)), "a");
  EXPECT_EQ(row(3), "\x1A");
  EXPECT_EQ(row(4), "after");
  EXPECT_EQ(rows(), "1-3");
}

// A report in UTF-8 and the same text in code page 437 bytes show the
// same screen: one column a character in the rows, the side-scrolling and
// the tabs, and a search in either case finds the letters in both.
TEST_F(ViewTest, UTF8AndCodePage437OfOneTextShowTheSameScreen) {
  std::string wide = "\xE2\x95\x94";  // a frame corner, then accents past column 80
  for (int i = 0; i < 9; ++i) wide += "Gen\xC3\xA8ve ";
  const std::string text = "Z\xC3\xBCrich\tM\xC3\xBCller \xC2\xBD\r\n" + numberedLines(30) +
                           "caf\xC3\xA9 \xC3\x85ngstr\xC3\xB6m\rNU\r\n" + wide + "\r\n" +
                           numberedLines(5, "Tail %d");
  struct Screens {
    std::vector<std::string> pages;  // as UTF-8, a row a line
    bool utf8;
  };
  auto look = [&](const std::string& bytes) {
    report(bytes);
    start();
    Screens s{{}, viewer.lines().utf8()};
    auto snap = [&] {
      std::string page;
      for (int r = 1; r <= 25; ++r) page += utf8(row(r)) + "\n";
      s.pages.push_back(page);
    };
    snap();
    typeSearch(term, cp437("\xC3\xA5NGSTR\xC3\x96M"));  // "åNGSTRÖM"
    press(key::ctrl('s'));
    snap();
    press(key::End);
    snap();
    press({key::Home, key::Right});
    snap();
    viewer.end();
    return s;
  };
  const Screens fromUtf8 = look(text);
  // The code page 437 bytes of the text, its control bytes kept.
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    std::size_t n = decodeUtf8(std::string_view(text).substr(i), c);
    bytes += static_cast<char>(c < 0x80 ? int(c) : unicodeToCp437(c));
    i += n;
  }
  const Screens fromCp437 = look(bytes);
  EXPECT_TRUE(fromUtf8.utf8);
  EXPECT_FALSE(fromCp437.utf8);
  ASSERT_EQ(fromUtf8.pages.size(), fromCp437.pages.size());
  for (std::size_t i = 0; i < fromUtf8.pages.size(); ++i)
    EXPECT_EQ(fromUtf8.pages[i], fromCp437.pages[i]) << "screen " << i;
  const std::string& first = fromUtf8.pages[0];
  EXPECT_NE(first.find("\nZ\xC3\xBCrich  M\xC3\xBCller \xC2\xBD\n"), std::string::npos) << first;
  EXPECT_EQ(fromUtf8.pages[1].rfind(" *** Found ***\n", 0), 0u) << fromUtf8.pages[1];
  EXPECT_NE(fromUtf8.pages[1].find("\nNUf\xC3\xA9 \xC3\x85ngstr\xC3\xB6m\n"), std::string::npos);
  EXPECT_EQ(term.keysLeft(), 0u);
}

// Only a report whose first bytes are UTF-8 reads as UTF-8; in one that is,
// a later line that is not shows its bytes; a character the code page
// lacks shows as a stand-in, and a byte order mark as nothing.
TEST_F(ViewTest, WhatIsNotUTF8ShowsAsCodePage437) {
  const struct {
    std::string bytes;
    std::vector<std::string> shown;  // rows 2 .. as UTF-8
  } cases[] = {
      // Bytes of code page 437 that happen to form "ü" after a frame line.
      {"\xCD\xCD\r\nZ\xC3\xBCrich\r\n",
       {"\xE2\x95\x90\xE2\x95\x90", "Z\xE2\x94\x9C\xE2\x95\x9Drich"}},
      {"\xEF\xBB\xBFZ\xC3\xBCrich \xC5\x81\xC3\xB3"
       "d\xC5\xBA\r\n",
       {"Z\xC3\xBCrich \xE2\x96\xA0\xC3\xB3"
        "d\xE2\x96\xA0"}},
      // UTF-8 as far as the first bytes go (128 KB), a line of code page 437 after.
      {"\xC3\xBC\r\n" + std::string(200000, 'x') + "\r\nM\x81ller\r\n",
       {"\xC3\xBC", std::string(80, 'x'), "M\xC3\xBCller"}},
      // Cut short at the end of the file: not UTF-8.
      {"caf\xC3", {"caf\xE2\x94\x9C"}},
  };
  for (const auto& c : cases) {
    report(c.bytes);
    start();
    for (std::size_t i = 0; i < c.shown.size(); ++i)
      EXPECT_EQ(utf8(row(2 + int(i))), c.shown[i]) << i << " of " << c.bytes.substr(0, 40);
    viewer.end();
  }
}

TEST_F(ViewTest, PagingDownAndUpOverALongReport) {
  report(numberedLines(100));
  start();
  press(key::PgDn);
  EXPECT_EQ(rows(), "24-46");
  press(key::Down);
  EXPECT_EQ(rows(), "25-47");
  EXPECT_EQ(row(24), "Line 47");
  EXPECT_EQ(row(2), "Line 25");
  press(key::Up);
  EXPECT_EQ(row(2), "Line 24");
  EXPECT_EQ(row(24), "Line 46");
  press({key::PgDn, key::PgDn, key::PgDn});
  EXPECT_EQ(rows(), "93-100");  // line 93 is there: a page of what is left
  press(key::PgDn);
  EXPECT_EQ(message(), "*** End of Report ***");
  // The top goes back so that the last page is full: 100 - 23 + 1 = 78.
  EXPECT_EQ(rows(), "78-100");
  press(key::Down);
  EXPECT_EQ(message(), "*** End of Report ***");
  press(key::PgUp);
  EXPECT_EQ(rows(), "55-77");
  press({key::PgUp, key::PgUp});
  EXPECT_EQ(rows(), "9-31");
  press(key::PgUp);
  EXPECT_EQ(rows(), "1-23");
  EXPECT_EQ(message(), "*** Start of Report ***");
}

TEST_F(ViewTest, PageDownAfterTheEndKeepsTheTopWithinTheReport) {
  report(numberedLines(60));
  start();
  press(key::CtrlPgDn);
  EXPECT_EQ(rows(), "38-60");
  press(key::CtrlPgUp);
  // The second PgDn would start at 47 and show 14 lines. With the whole report already read by
  // Ctrl-PgDn, the top is held at 60 - 23 + 1 = 38, and a third press changes nothing.
  for (const char* want : {"24-46", "38-60", "38-60"}) {
    press(key::PgDn);
    EXPECT_EQ(rows(), want);
  }
  EXPECT_EQ(message(), "*** End of Report ***");
}

TEST_F(ViewTest, ReadsOnlyAsFarAsTheUserGoes) {
  report(numberedLines(5000));
  start();
  const LineNo first = viewer.lines().known();
  EXPECT_GE(first, 23);
  // The first page needs 23 lines, and reading ahead may add up to three more blocks, 92 lines in
  // all. One PgDn may add one block to that, far short of 5000.
  EXPECT_LE(first, 4 * 23);
  press(key::PgDn);
  EXPECT_LE(viewer.lines().known(), 23 + 4 * 23);
  EXPECT_FALSE(viewer.lines().endReached());
  press(key::CtrlPgDn);
  EXPECT_TRUE(viewer.lines().endReached());
  EXPECT_EQ(viewer.lines().known(), 5000);
  EXPECT_EQ(rows(), "4978-5000");
  EXPECT_EQ(row(24), "Line 5000");
  // Back through the index.
  press(key::PgUp);
  // The last page starts at 4978, and 23 lines earlier is 4955.
  EXPECT_EQ(row(2), "Line 4955");
  press(key::Up);
  EXPECT_EQ(row(2), "Line 4954");
  press(key::CtrlPgUp);
  EXPECT_EQ(row(2), "Line 1");
}

TEST_F(ViewTest, TheCacheEvictsOldBlocksOnALargeReport) {
  // More than 255 blocks of 23 lines.
  report(numberedLines(255 * 23 + 2000));
  start();
  EXPECT_EQ(viewer.cache().slots(), 255);
  while (viewer.bottom() < 255 * 23 + 2000) press(key::PgDn);
  EXPECT_EQ(row(24), "Line 7865");
  const long loads = viewer.cache().loads();
  press(key::CtrlPgUp);  // its block has made room for later ones
  // A higher load count proves that the first block was read again and not found in the cache.
  EXPECT_GT(viewer.cache().loads(), loads);
  EXPECT_EQ(row(2), "Line 1");
  EXPECT_EQ(row(24), "Line 23");
  const long again = viewer.cache().loads();
  press(key::PgDn);
  // PgUp adds no load, because the first block is still held from the Ctrl-PgUp above.
  press(key::PgUp);
  // Forward again: the second page and three blocks read ahead.
  EXPECT_EQ(viewer.cache().loads(), again + 4);
  EXPECT_EQ(row(2), "Line 1");
}

TEST_F(ViewTest, FewSlotsStillShowEveryLine) {
  report(numberedLines(300));
  start(2);
  EXPECT_EQ(viewer.cache().slots(), 2);
  // Twelve presses bring the top to 1 + 12 * 23 = 277. The thirteenth is held at 300 - 23 + 1 =
  // 278, the last full page.
  for (int i = 0; i < 13; ++i) press(key::PgDn);
  EXPECT_EQ(row(2), "Line 278");
  for (int i = 0; i < 40; ++i) press(key::Up);
  EXPECT_EQ(row(2), "Line 238");
  EXPECT_EQ(row(24), "Line 260");
}

TEST_F(ViewTest, SearchIgnoresCaseAndGoesOnWithCtrlN) {
  std::string file = numberedLines(40);
  file += "Smith, John\r\n" + numberedLines(30, "Other %d") + "smith again\r\n";
  file += numberedLines(30, "More %d") + "Mrs SMITH\r\n" + numberedLines(5, "Tail %d");
  report(file);
  start();
  for (const char* typed : {"SMITH", "smith", "sMiTh  "}) {
    press(key::CtrlPgUp);
    // The entry reads its keys while Ctrl-S is being handled, so they must be queued before that
    // press.
    typeSearch(term, typed);
    press(key::ctrl('s'));
    EXPECT_EQ(message(), "*** Found ***") << typed;
    EXPECT_EQ(row(2), "Smith, John") << typed;
    EXPECT_EQ(viewer.top(), 41);
  }
  press(key::ctrl('n'));
  EXPECT_EQ(row(2), "smith again");
  // The last match is near the end, which the page at line 72 has read:
  // the page ends with the report's end. Ctrl-N then goes on after the
  // match, not over it again, and does not go round to line 1.
  press(key::ctrl('n'));
  EXPECT_EQ(message(), "*** Found ***");
  EXPECT_EQ(rows(), "86-108");
  EXPECT_EQ(row(19), "Mrs SMITH");
  press(key::ctrl('n'));
  EXPECT_EQ(message(), "*** Not Found ***");
  EXPECT_EQ(rows(), "86-108");
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(ViewTest, SearchStartsBelowTheTopLine) {
  report("needle at 1\r\n" + numberedLines(60) + "needle at 62\r\n" + numberedLines(60));
  start();
  press({key::PgDn, key::PgDn});  // the top is line 47
  typeSearch(term, "NEEDLE");
  press(key::ctrl('s'));
  EXPECT_EQ(row(2), "needle at 62");
  press(key::CtrlPgDn);
  press(key::ctrl('n'));  // nothing after the top: no wrap to line 1
  EXPECT_EQ(message(), "*** Not Found ***");
  EXPECT_EQ(rows(), "100-122");
}

TEST_F(ViewTest, SearchOverLinesAlreadyReadKeepsTheNumbering) {
  // The search reads lines again from the index; the blank runs before the
  // match must number it as the first reading did.
  std::string file = numberedLines(30) + "\r\n\r\n\r\n\r\n" + numberedLines(30, "Next %d") +
                     "x\r\n\r\n\r\n\r\nthe target\r\n" + numberedLines(40, "Tail %d");
  report(file);
  start();
  press(key::CtrlPgDn);
  // The count after a full reading, to be compared once the search has gone over the same lines
  // again.
  const LineNo known = viewer.lines().known();
  press(key::CtrlPgUp);
  press(key::PgDn);
  typeSearch(term, "target");
  press(key::ctrl('s'));
  EXPECT_EQ(row(2), "the target");
  EXPECT_EQ(viewer.top(), 30 + 2 + 30 + 1 + 2 + 1);
  // Reading known lines a second time must not add them to the count.
  EXPECT_EQ(viewer.lines().known(), known);
}

TEST_F(ViewTest, SearchFindsWhatTheLinePrintsNotItsBytes) {
  report(numberedLines(5) + "xy\rCD tab\there\r\n" + numberedLines(40));
  start();
  typeSearch(term, "cd tab  ");  // trailing blanks do not count
  press(key::ctrl('s'));
  EXPECT_EQ(message(), "*** Found ***");
  EXPECT_EQ(viewer.top(), 6);
  press(key::CtrlPgUp);
  typeSearch(term, "tab  here");
  press(key::ctrl('s'));
  EXPECT_EQ(viewer.top(), 6);
  EXPECT_EQ(row(2), "CD tab  here");
  press(key::CtrlPgUp);
  typeSearch(term, "xy");  // overprinted
  press(key::ctrl('s'));
  EXPECT_EQ(message(), "*** Not Found ***");
  EXPECT_EQ(viewer.top(), 1);
}

TEST_F(ViewTest, EscOnTheSearchEntryClearsTheTextAndSearchesNothing) {
  report(numberedLines(100));
  start();
  typeSearch(term, "Line 30");
  press(key::ctrl('s'));
  EXPECT_EQ(viewer.top(), 30);
  press(key::CtrlPgUp);
  // Queued before Ctrl-S, so that the entry finds the Esc waiting when it opens.
  term.key(key::Esc);
  press(key::ctrl('s'));
  EXPECT_EQ(viewer.top(), 1);
  EXPECT_EQ(message(), "");
  // Ctrl-N now asks for a text, since there is none.
  term.key(key::Esc);
  press(key::ctrl('n'));
  EXPECT_EQ(viewer.top(), 1);
  // No key is left, so Ctrl-N did open the entry and take the Esc; had it searched with the old
  // text, the key would still be queued.
  EXPECT_EQ(term.keysLeft(), 0u);
  // The plain letters do nothing.
  press({'S', 'N', 's', 'n'});
  EXPECT_EQ(viewer.top(), 1);
}

TEST_F(ViewTest, HelpWindowShowsTheKeysAndPutsThePageBack) {
  report(numberedLines(30));
  start();
  // row(5) presents the page first, so the text saved after it is the finished screen that the
  // last check expects back.
  const std::string before = (row(5), term.text());
  term.recordFrames(true);
  // This key closes the help window; without it the press below would have nothing to read.
  term.key('x');
  press(key::F(1));
  ASSERT_FALSE(term.history().empty());
  // The window is gone by the time press() returns, so its content can only be checked in the last
  // recorded frame.
  const Frame& shown = term.history().back();
  auto text = [&](int r, int c, int n) {
    std::string s;
    // Screen positions count from 1 and the frame's arrays from 0, hence the - 1 on both.
    for (int i = 0; i < n; ++i) s += char(shown[r - 1][c - 1 + i].ch);
    return s;
  };
  // The window is at row 3, column 17.
  EXPECT_EQ(text(3, 17 + 21, 6), " Help ");
  EXPECT_EQ(text(5, 17 + 4, 2), "Up");
  EXPECT_EQ(text(5, 17 + 10, 3), "(\x18)");
  EXPECT_EQ(text(5, 17 + 16, 16), "Move up one Line");
  EXPECT_EQ(text(13, 17 + 3, 5), "^PgUp");
  EXPECT_EQ(text(17, 17 + 16, 29), "Next occurance (Search again)");
  EXPECT_EQ(text(21, 17 + 10, 29), "^ means press with [Ctrl] key");
  EXPECT_EQ(shown[4][17 + 4 - 1].attr, 0x3F);
  EXPECT_EQ(shown[4][17 + 16 - 1].attr, 0x30);
  EXPECT_EQ(term.keysLeft(), 0u);
  EXPECT_EQ((row(5), term.text()), before);
}

TEST_F(ViewTest, ScreenLayout) {
  report("x\r\n");
  start();
  // Read unclipped from the terminal, so blanks keep their places. Offsets count from 0: "Rows" at
  // offset 1 stands in column 2.
  const std::string bottom = (row(25), term.row(25));
  EXPECT_EQ(bottom.substr(1, 4), "Rows");
  EXPECT_EQ(bottom.substr(19, 7), "Columns");
  EXPECT_EQ(bottom.substr(52, 8), "\x1B\x12\x1A-Move");
  EXPECT_EQ(bottom.substr(62, 8), "Esc-Exit");
  EXPECT_EQ(bottom.substr(72, 7), "F1-Help");
  EXPECT_EQ(term.attr(25, 2), 0x70);
  EXPECT_EQ(term.attr(1, 2), 0x70);
}

TEST_F(ViewTest, TheIndexBelongsToOneViewerAndLeavesNothingBehind) {
  // Two files whose names fit the index's own pattern. They must outlive the viewers with their
  // content unchanged.
  std::ofstream("KEY#####.###") << "someone else's";
  std::ofstream("KEY00001.001") << "another";
  report(numberedLines(500));
  report(numberedLines(300, "Other %d"), "OTHER.TXT");
  start();
  // The index is open, named KEY#####.### in this directory, already gone
  // from it, and only its owner may read it.
  int indexes = 0;
  // On Linux each open descriptor appears here as a link to its file, and the target of a removed
  // file ends in " (deleted)". This is the way to see an index that has no directory entry.
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(fd.path(), ec).string();
    // Descriptors that cannot be read as a link, or that lead elsewhere, are passed over.
    if (ec || target.find((dir / "KEY").string()) != 0) continue;
    ++indexes;
    // The # signs stand for characters that vary, so only the length of the name is compared.
    EXPECT_EQ(target.size(), (dir / "KEY#####.### (deleted)").string().size()) << target;
    struct stat st {};
    // stat through the descriptor's path reaches the open file although its name is gone.
    ASSERT_EQ(stat(fd.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << target;
  }
  EXPECT_EQ(indexes, 1);
  // Both viewers are now open in one directory. Moving each in turn would show wrong lines if they
  // shared an index.
  Viewer second;
  ASSERT_TRUE(second.start("OTHER.TXT"));
  second.act(key::CtrlPgDn);
  viewer.showStatus();
  press(key::CtrlPgDn);
  EXPECT_EQ(row(24), "Line 500");
  second.end();
  press(key::CtrlPgUp);
  press(key::PgDn);
  EXPECT_EQ(row(2), "Line 24");
  viewer.end();
  std::vector<std::string> left = indexFiles();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"KEY#####.###", "KEY00001.001"}));
  std::ifstream in("KEY#####.###");
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "someone else's");
}

TEST_F(ViewTest, MissingReportShowsNothing) {
  VIEW_("NO-SUCH.TXT");
  EXPECT_EQ(ERRORCODE(), err::FileNotFound);
  // No frame was presented, so the screen stays as the caller left it.
  EXPECT_EQ(term.presents(), 0);
}

TEST_F(ViewTest, TheLoopShowsEachMessageAtTheNextTurnAndEndsOnEsc) {
  report(numberedLines(30));
  term.recordFrames(true);
  term.keys({key::Up, key::Down, key::CtrlEsc});
  VIEW_("REPORT.TXT                    ");
  // The frames of the three waits for a key.
  ASSERT_GE(term.history().size(), 3u);
  // Only the last three frames are taken, since others may have been presented before the first
  // wait.
  const std::vector<Frame> frames(term.history().end() - 3, term.history().end());
  auto messageOf = [](const Frame& f) {
    std::string s;
    for (int c = 2; c <= 79; ++c) s += char(f[0][c - 1].ch);
    return clipped(s);
  };
  EXPECT_EQ(messageOf(frames[0]), "");
  EXPECT_EQ(messageOf(frames[1]), "*** Start of Report ***");
  EXPECT_EQ(messageOf(frames[2]), "");  // cleared by the next key
  EXPECT_EQ(indexFiles(), std::vector<std::string>{});
  EXPECT_EQ(ERRORCODE(), 0);
}

TEST_F(ViewTest, IndexThatCannotBeMadeEndsTheProgramAtItsLocation) {
  report(numberedLines(3));
  // The path is absolute because the child leaves this directory and then loses the one it moved
  // to.
  const fs::path saved = dir / "SCREEN.TXT";
  // The block runs in a child process, so its change of directory and its exit do not touch the
  // test. The child's screen is lost with it, so a program-end handler saves the text to a file
  // that the parent reads.
  EXPECT_EXIT(
      {
        term.keys({'x'});
        onProgramEnd([&] { std::ofstream(saved) << term.text(); });
        // A directory that is gone: nothing can be created in it.
        fs::create_directory("gone");
        fs::current_path("gone");
        fs::remove(dir / "gone");
        VIEW_((dir / "REPORT.TXT").string());
      },
      ::testing::ExitedWithCode(1), "");
  std::ifstream in(saved);
  std::string screen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The screen must name the place where the failure was raised, not merely end with code 1.
  EXPECT_NE(screen.find("VIEW_/177"), std::string::npos);
}

// From now on every read of the open file at `path` fails, as on a disk
// that can no longer be read: its descriptor is swapped for one that may
// only be written.
void breakReadsOf(const fs::path& path) {
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec) != path) continue;
    int writeOnly = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writeOnly, 0);
    ASSERT_GE(::dup2(writeOnly, std::stoi(e.path().filename().string())), 0);
    ::close(writeOnly);
  }
}

// A report that cannot be read further while the viewer shows it ends the
// program through the error check at the reading's location, never as a
// report that looks shorter than it is.
TEST_F(ViewTest, AReportThatCannotBeReadFurtherEndsTheProgramAtItsLocation) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  report(numberedLines(100000));  // many reading windows long
  EXPECT_EXIT(
      {
        test::showErrorLogAtEnd();
        start();
        breakReadsOf(fs::canonical(dir / "REPORT.TXT"));
        press(key::CtrlPgDn);  // to the end: new lines are read
      },
      ::testing::ExitedWithCode(1), test::errorLogLineOf(err::OsError, "VIEW_/607"));
}

}  // namespace
}  // namespace quarv::view
