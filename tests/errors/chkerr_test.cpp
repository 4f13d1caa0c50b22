/*
 * Tests how the program stops on a failure: the log line in ERROR.LOG, the window on the screen,
 * the beeps and the exit code. The fixture gives each test its own current directory, a headless
 * terminal and a fixed clock, all of them process-wide state that is set up before the test body
 * runs. A fatal stop runs in a child process, so the parent can judge it only by its exit code and
 * the files it leaves behind. The window tests draw in the test process itself and read the
 * terminal's cells directly.
 */
#include "errors/chkerr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "errors/error_window.h"
#include "services/screen/console.h"
#include "services/screen/cp437.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/program_end.h"
#include "services/values/text.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" line ends that the log tests compare. A file that cannot be opened
// gives an empty string, so a missing log shows up as a failed comparison and not as an error
// here.
std::string slurp(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

// Each test works in a directory of its own, as the program works in its
// data directory.
class Chkerr : public ::testing::Test {
 protected:
  // The fixed clock makes the log line exact: 5 January 2026, 9:05:30 is logged as "26/01/05" and
  // " 9:05", with the hour padded by a blank and the seconds left out.
  void SetUp() override {
    attachTerminal(&term);
    setClockForTests(dateNumber(1, 5, 2026), timeNumber(9, 5, 30));
  }
  // The attached terminal is a member of the fixture, so it is detached here, before the fixture
  // is destroyed. The clock and the error code are global too and would otherwise carry over into
  // the next test.
  void TearDown() override {
    attachTerminal(nullptr);
    useRealClock();
    setErrorCode(0);
  }

  // Runs CHKERR in a child process, which must end with exit code 1; the
  // child leaves the screen it showed and its beeps in SCREEN.TXT.
  void expectFatal(int code, std::string_view location) {
    // What the child does to memory is lost to the parent, while its files stay in the shared
    // current directory. State set before the call, such as the clock or the system error text,
    // does reach the child. The key is queued first because the window asks for one before the
    // program ends.
    EXPECT_EXIT(
        {
          term.keys({'x'});
          onProgramEnd([this] {
            // Written from the program-end hook because the parent's own copy of the terminal
            // never receives what the child drew or how often it beeped.
            std::ofstream("SCREEN.TXT") << utf8(term.text()) << "\nbeeps " << term.beeps() << "\n";
          });
          setErrorCode(code);
          CHKERR(location);
        },
        ::testing::ExitedWithCode(1), "");
  }

  // The order of these members matters: the current directory and the path below are both
  // initialised from this one.
  test::TempDir temp;                    // the test's own directory,
  test::CurrentDir inTemp{temp.path()};  // the current one while it runs
  fs::path dir = temp.path();
  HeadlessTerminal term;
};

// Called directly and not through a child process, since with code 0 the call has to return. Zero
// presents means that the screen was not even refreshed.
TEST_F(Chkerr, CodeZeroDoesNothing) {
  setErrorCode(0);
  CHKERR("VIEW_/177");
  EXPECT_FALSE(fs::exists("ERROR.LOG"));
  EXPECT_EQ(term.presents(), 0);
  EXPECT_EQ(term.beeps(), 0);
}

TEST_F(Chkerr, LogsShowsAndEndsWithExitCodeOne) {
  expectFatal(err::RecordNotFound, "");
  EXPECT_EQ(slurp("ERROR.LOG"), "\"26/01/05\",\" 9:05\",35,\"RECORD NOT FOUND\",\"\"\r\n");
  std::string screen = slurp("SCREEN.TXT");
  EXPECT_NE(screen.find("│ RECORD NOT FOUND"), std::string::npos) << screen;
  EXPECT_NE(screen.find("beeps 3"), std::string::npos) << screen;

  // A second failure adds its line below the first.
  setClockForTests(dateNumber(1, 5, 2026), timeNumber(14, 30));
  // The location is cut in the log: of "SHWCNCL_/29 of the report" only the 14 characters
  // "SHWCNCL_/29 of" are expected. The first line must still be there unchanged, which shows that
  // the log is appended to.
  expectFatal(err::FileNotOpen, "SHWCNCL_/29 of the report");
  EXPECT_EQ(slurp("ERROR.LOG"),
            "\"26/01/05\",\" 9:05\",35,\"RECORD NOT FOUND\",\"\"\r\n"
            "\"26/01/05\",\"14:30\",37,\"FILE NOT OPEN\",\"SHWCNCL_/29 of\"\r\n");
}

TEST_F(Chkerr, QuoteInTheErrorTextBecomesABlank) {
  // The log puts its texts between quotes, so a quote inside one would end the field early. Each
  // becomes one blank, which is why "D" is expected with two blanks on either side.
  setOsError("DISK \"D\" IS FULL");
  expectFatal(err::OsError, "X");
  EXPECT_EQ(slurp("ERROR.LOG"), "\"26/01/05\",\" 9:05\",999,\"DISK  D  IS FULL\",\"X\"\r\n");
}

TEST_F(Chkerr, UnwritableLogStillShowsAndEnds) {
  fs::create_directory("ERROR.LOG");  // cannot be opened for writing, not even by root
  expectFatal(err::InvalidDataFile, "");
  EXPECT_TRUE(fs::is_directory("ERROR.LOG"));
  EXPECT_NE(slurp("SCREEN.TXT").find("INVALID DATA FILE"), std::string::npos);
}

// The window as the user sees it: characters and colours.
TEST_F(Chkerr, ErrorWindowGolden) {
  auto window = openErrorWindow("RECORD NOT FOUND", "VIEW_/177");
  present();
  const char* golden[kErrorWindowRows] = {
      "╔════════════════════════════════════════════╗  ",
      "║                                            ║  ",
      "║                                            ║  ",
      "║     ███████ ███████ ███████ ███████ ██     ║  ",
      "║     ██        ███   ██   ██ ██   ██ ██     ║  ",
      "║     ███████   ███   ██   ██ ███████ ██     ║  ",
      "║          ██   ███   ██   ██ ██      ▀▀     ║  ",
      "║     ███████   ███   ███████ ██      ▀▀     ║  ",
      "║                                            ║  ",
      "║                                            ║  ",
      "║  An unexpected error has occurred.  Write  ║  ",
      "║  down the information contained in the     ║  ",
      "║  box below and call your support person    ║  ",
      "║  as soon as possible.                      ║  ",
      "║                                            ║  ",
      "║     ┌────────────────────────────────┐     ║  ",
      "║     │ RECORD NOT FOUND               │     ║  ",
      "║     │ VIEW_/177                      │     ║  ",
      "║     └────────────────────────────────┘     ║  ",
      "║                                            ║  ",
      "║       Press any key to exit to DOS...      ║  ",
      "╚════════════════════════════════════════════╝  ",
      "                                                ",
  };
  // The rows compared are wider than the frame: the last two columns and the last row belong to
  // the shadow, which reads as blanks here and is told apart only by the attributes below.
  for (int r = 0; r < kErrorWindowRows; ++r)
    EXPECT_EQ(utf8(term.row(kErrorWindowRow + r, kErrorWindowCol, kErrorWindowCols)), golden[r])
        << "window row " << r + 1;

  // Takes rows and columns counted from 1 within the window, so at(1, 1) is the cell at
  // kErrorWindowRow, kErrorWindowCol.
  auto at = [&](int r, int c) {
    return term.attr(kErrorWindowRow + r - 1, kErrorWindowCol + c - 1);
  };
  // The cells are picked on both sides of an edge. In row 21 the text ends at column 36 with 0x47
  // and its three dots, columns 37 to 39, have 0xC7. In row 11 column 37 is the gap between two
  // sentences and keeps the frame's 0x47, while the letters have 0x4E. The shadow starts one row
  // down and two columns in: 0x07 from row 2 at the right, and from column 3 in row 23.
  const struct {
    int row, col;
    std::uint8_t attr;
  } colours[] = {
      {1, 1, 0x47},   {2, 2, 0x47},   {1, 47, 0x00}, {1, 48, 0x00},  {2, 47, 0x07},  {22, 48, 0x07},
      {23, 1, 0x00},  {23, 2, 0x00},  {23, 3, 0x07}, {23, 46, 0x07}, {3, 5, 0x30},   {9, 42, 0x30},
      {4, 7, 0x30},   {8, 40, 0x30},  {10, 5, 0x47}, {3, 43, 0x47},  {11, 4, 0x4E},  {11, 39, 0x4E},
      {11, 37, 0x47}, {14, 23, 0x4E}, {16, 7, 0x70}, {19, 40, 0x70}, {17, 8, 0x70},  {17, 9, 0x71},
      {18, 38, 0x71}, {17, 39, 0x70}, {21, 9, 0x47}, {21, 36, 0x47}, {21, 37, 0xC7}, {21, 39, 0xC7},
  };
  for (const auto& c : colours)
    EXPECT_EQ(at(c.row, c.col), c.attr) << "window row " << c.row << ", column " << c.col;
  // Releasing the handle closes the window, but the terminal shows it only after the next present.
  window.reset();
  present();
  EXPECT_EQ(term.row(kErrorWindowRow, kErrorWindowCol, kErrorWindowCols), std::string(48, ' '));
}

// A failure the program can explain: CHKERR's log line, its window with
// the explanation in place of the message and the error text, its beeps
// and its exit code.
TEST_F(Chkerr, AnExplainedStopShowsTheSentenceInsteadOfTheErrorText) {
  const std::string sentence =
      "The owner passwords of the settings file /srv/quarvin/quarvin.conf do not open USER.DAT: "
      "these settings belong to another directory.";
  // Repeats the steps of expectFatal, which cannot be used here because it ends through CHKERR.
  EXPECT_EXIT(
      {
        term.keys({'x'});
        onProgramEnd([this] {
          std::ofstream("SCREEN.TXT") << utf8(term.text()) << "\nbeeps " << term.beeps() << "\n";
        });
        setErrorCode(err::InvalidAccessCode);
        stopExplained(sentence, "USER.DAT");
      },
      ::testing::ExitedWithCode(1), "");
  // The log keeps the error's code and text even though the window leaves the text out, as the
  // checks further down require.
  EXPECT_EQ(slurp("ERROR.LOG"),
            "\"26/01/05\",\" 9:05\",12,\"INVALID ACCESS CODE\",\"USER.DAT\"\r\n");
  const std::string screen = slurp("SCREEN.TXT");
  // The sentence is wrapped with the window's own width, and each line must follow the left border
  // and two blanks, so a line that is missing or indented differently fails.
  for (const std::string& line : wrapText(sentence, kExplanationCols))
    EXPECT_NE(screen.find("║  " + line), std::string::npos) << line << "\n" << screen;
  EXPECT_EQ(screen.find("INVALID ACCESS CODE"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("An unexpected error"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Press any key to exit to DOS"), std::string::npos) << screen;
  EXPECT_NE(screen.find("beeps 3"), std::string::npos) << screen;
}

// 500 letters without a blank must be broken at 40 columns, which would take 13 lines, more than
// the window has room for.
TEST_F(Chkerr, AnExplanationLongerThanTheWindowEndsInDots) {
  auto window = openExplanationWindow(std::string(500, 'w'));
  present();
  for (int r = 11; r < 11 + static_cast<int>(kExplanationRows) - 1; ++r)
    EXPECT_EQ(term.row(kErrorWindowRow + r - 1, kErrorWindowCol + 3, 40), std::string(40, 'w'));
  // Row 19 is the last one for the explanation: its final three columns give way to the dots, 37 +
  // 3 = 40. The row is a plain number here and has to follow kExplanationRows if that changes.
  EXPECT_EQ(term.row(kErrorWindowRow + 19 - 1, kErrorWindowCol + 3, 40),
            std::string(37, 'w') + "...");
  // The row below must stay blank, so the text that did not fit is dropped and does not run on
  // down the window.
  EXPECT_EQ(term.row(kErrorWindowRow + 20 - 1, kErrorWindowCol + 3, 40), std::string(40, ' '));
}

}  // namespace
}  // namespace quarv
