/*
 * Both entry points share one set of tests, so a window can never get a row from one rule set and
 * a column from another.
 */
#include "services/screen/placement.h"

#include <algorithm>

#include "services/terminal/terminal.h"

namespace quarv {

Placement placeNextTo(const Anchor& anchor, int h, int k) {
  int r = anchor.row;
  int c = std::clamp(anchor.col, 1, kCols);
  int w = anchor.width;
  Placement p{};
  if (kRows - r >= h) {
    p.row = r + 1;
  } else if (h <= r - 1) {
    p.row = r - h;
  } else {
    p.row = (kRows - h) / 2 + 1;
  }
  if (kCols + 1 - (c + w) >= k) {
    p.col = c + w;
  } else if (k <= c) {
    p.col = c - k + 1;
  } else {
    p.col = (kCols - k) / 2 + 1;
  }
  return p;
}

Placement placeAt(int row, int col, int h, int k) {
  // Row 5, column 10 becomes an anchor at row 4.
  return placeNextTo(Anchor{row - 1, col, 0}, h, k);
}

}  // namespace quarv
