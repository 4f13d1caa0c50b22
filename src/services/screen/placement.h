// Where a window goes. A window that gives no position of its own is put
// next to the anchor: the area last used for input (the field that took
// input: its row, its column, one row, its width) or last blanked; at the
// start of the program row 1, column 1, width 0.
//
// For a window h rows high and k columns wide and an anchor at row r,
// column c (taken into 1 .. 80) and width w:
//   top row      r + 1               when 25 - r >= h      (below the anchor)
//                r - h               when h <= r - 1       (ending at row r - 1)
//                (25 - h) / 2 + 1    otherwise             (centred)
//   left column  c + w               when 81 - (c + w) >= k
//                c - k + 1           when k <= c           (ending at column c)
//                (80 - k) / 2 + 1    otherwise             (centred)
// A window that gives its position (row p, column q) keeps it when it
// fits, which is the same test with r = p - 1, c = q and w = 0, and is
// moved by the same rules otherwise.
#pragma once

namespace quarv {

struct Anchor {
  int row = 1, col = 1, width = 0;
};

struct Placement {
  int row, col;
  friend bool operator==(const Placement&, const Placement&) = default;
};

Placement placeNextTo(const Anchor& anchor, int rows, int cols);
Placement placeAt(int row, int col, int rows, int cols);

}  // namespace quarv
