// The error window of CHKERR: 23 rows by 48 columns at display row 2,
// column 18, light grey on red (0x47), in window coordinates:
//
//   rows 1-22, cols 1-46   double frame; shadow 0x07 in cols 47-48 of rows
//                          2-23 and in row 23 from col 3; cells (1,47-48)
//                          and (23,1-2) 0x00
//   rows 3-9, cols 5-42    black on cyan (0x30), "STOP!" in large letters
//                          of DBh and DFh on rows 4-8, cols 7-40
//   rows 11-14             the message in yellow on red (0x4E)
//   rows 16-19, cols 7-40  single-line box, black on light grey (0x70);
//                          error text at (17,9), location at (18,9), 30
//                          characters each in blue on light grey (0x71)
//   row 21                 "Press any key to exit to DOS" at col 9, then
//                          "..." at col 37 blinking (0xC7)
//
// A failure whose cause the program can say in full shows the same window
// with the explanation in place of the message and the box: yellow on red,
// word-wrapped in rows 11-19, cols 4-43; a longer one ends in "...".
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "services/screen/open_screen.h"

namespace quarv {

inline constexpr int kErrorWindowRow = 2, kErrorWindowCol = 18;
inline constexpr int kErrorWindowRows = 23, kErrorWindowCols = 48;

// Opens the window with the two texts (each shows its first 30
// characters); it stays until the returned screen is closed.
std::unique_ptr<OpenScreen> openErrorWindow(std::string_view text, std::string_view location);

inline constexpr std::size_t kExplanationRows = 9, kExplanationCols = 40;
std::unique_ptr<OpenScreen> openExplanationWindow(std::string_view explanation);

}  // namespace quarv
