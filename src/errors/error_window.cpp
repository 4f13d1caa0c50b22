/*
 * Builds the two stop windows as lists of screen items and opens them. Both start from one common
 * frame; the error window adds a fixed message and a box with two texts, the explanation window
 * adds wrapped lines instead. The error screen is built once and shows its texts through two
 * shared variables, while the explanation screen is built anew for each call.
 */
#include "errors/error_window.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "services/screen/cp437.h"
#include "services/values/fields.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// The five letters, 7 columns each (the "!" 2), one blank between them:
// 4 x 7 + 2 + 4 = 34 columns.
const std::array<std::array<const char*, 5>, 5> kLetters = {{
    {"███████", "██     ", "███████", "     ██", "███████"},  // S
    {"███████", "  ███  ", "  ███  ", "  ███  ", "  ███  "},  // T
    {"███████", "██   ██", "██   ██", "██   ██", "███████"},  // O
    {"███████", "██   ██", "███████", "██     ", "██     "},  // P
    {"██", "██", "██", "▀▀", "▀▀"},                           // !
}};

// The row is empty only before the first letter, so blanks fall between letters. A block takes
// three bytes in UTF-8; cp437 makes it one, so that bytes match columns.
std::string stopRow(int r) {
  std::string row;
  for (const auto& letter : kLetters) row += (row.empty() ? "" : " ") + std::string(letter[r]);
  return cp437(row);
}

// At file scope because the static error screen refers to them for as long as it lives.
Text<30> shownText, shownLocation;

// What every stop window has: the frame and its shadow, "STOP!" and the
// line that asks for a key. Rows 11 to 19 are left for the message.
Screen stopFrame() {
  Screen s{.rows = kErrorWindowRows,
           .cols = kErrorWindowCols,
           .row = kErrorWindowRow,
           .col = kErrorWindowCol,
           .attr = 0x47};
  auto& items = s.items;
  items.push_back(Box{.row = 1, .col = 1, .rows = 22, .cols = 46, .line = Line::Double});
  // The shadow.
  items.push_back(Paint{.row = 2, .col = 47, .rows = 22, .cols = 2, .attr = 0x07});
  // Ends at column 46; the strip above covers columns 47 and 48 of this row.
  items.push_back(Paint{.row = 23, .col = 3, .rows = 1, .cols = 44, .attr = 0x07});
  items.push_back(Paint{.row = 1, .col = 47, .rows = 1, .cols = 2, .attr = 0x00});
  items.push_back(Paint{.row = 23, .col = 1, .rows = 1, .cols = 2, .attr = 0x00});

  items.push_back(Paint{.row = 3, .col = 5, .rows = 7, .cols = 38, .attr = 0x30});
  for (int r = 0; r < 5; ++r) items.push_back(Label{.row = 4 + r, .col = 7, .text = stopRow(r)});

  items.push_back(Label{.row = 21, .col = 9, .text = "Press any key to exit to DOS"});
  items.push_back(Label{.row = 21, .col = 37, .text = "...", .attr = 0xC7});
  return s;
}

Screen errorScreen() {
  Screen s = stopFrame();
  auto& items = s.items;
  // A piece starts one blank after the last, two after the full stop: "down the information" fills
  // columns 4 to 23, so "contained" starts at 25.
  const struct {
    int row, col;
    const char* text;
  } words[] = {
      {11, 4, "An unexpected error has occurred."},
      {11, 39, "Write"},
      {12, 4, "down the information"},
      {12, 25, "contained"},
      {12, 35, "in"},
      {12, 38, "the"},
      {13, 4, "box below and"},
      {13, 18, "call"},
      {13, 23, "your support"},
      {13, 36, "person"},
      {14, 4, "as soon"},
      {14, 12, "as possible."},
  };
  for (const auto& w : words)
    items.push_back(Label{.row = w.row, .col = w.col, .text = w.text, .attr = 0x4E});

  items.push_back(Paint{.row = 16, .col = 7, .rows = 4, .cols = 34, .attr = 0x70});
  items.push_back(Box{.row = 16, .col = 7, .rows = 4, .cols = 34, .line = Line::Single});
  // Thirty characters from column 9 end at 38, one blank inside the frame on either side.
  items.push_back(
      Display{.row = 17, .col = 9, .var = shownText, .format = Format::text(30), .attr = 0x71});
  items.push_back(
      Display{.row = 18, .col = 9, .var = shownLocation, .format = Format::text(30), .attr = 0x71});
  return s;
}

}  // namespace

std::unique_ptr<OpenScreen> openErrorWindow(std::string_view text, std::string_view location) {
  static const Screen screen = errorScreen();
  shownText = text;
  shownLocation = location;
  return std::make_unique<OpenScreen>(screen);
}

std::unique_ptr<OpenScreen> openExplanationWindow(std::string_view explanation) {
  Screen s = stopFrame();
  // Converted before wrapping, so that the width is counted in screen columns, not UTF-8 bytes.
  std::vector<std::string> lines = wrapText(cp437(explanation), kExplanationCols);
  if (lines.size() > kExplanationRows) {
    lines.resize(kExplanationRows);
    std::string& last = lines.back();
    // A full line of 40 keeps 37 characters before the dots; one of 20 keeps them all.
    last = last.substr(0, std::min(last.size(), kExplanationCols - 3)) + "...";
  }
  // Nine lines at most reach row 19, clear of the key prompt on row 21.
  for (std::size_t i = 0; i < lines.size(); ++i)
    s.items.push_back(
        Label{.row = 11 + static_cast<int>(i), .col = 4, .text = lines[i], .attr = 0x4E});
  return std::make_unique<OpenScreen>(s);
}

}  // namespace quarv
