/*
 * Gives fields a view of their screen: Surface shifts screen coordinates by its area onto the
 * shared console, and makeField() turns a declaration into its field object.
 */
#include "services/screen/field.h"

#include <algorithm>

namespace quarv {

void Surface::put(int row, int col, std::string_view text, int attr) {
  if (row < 1 || row > area.rows) return;
  Console& con = console();
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c < 1 || c > area.cols) continue;
    // attrAt() runs before the cell is written, so a negative attr keeps the colours painted
    // there.
    con.putChar(area.row + row - 1, area.col + c - 1, static_cast<std::uint8_t>(text[i]),
                attrAt(row, c, attr));
  }
}

std::string Surface::cells(int row, int col, int width) const {
  std::string s;
  s.reserve(static_cast<std::size_t>(std::max(width, 0)));
  for (int i = 0; i < width; ++i) {
    s.push_back(static_cast<char>(console().cell(area.row + row - 1, area.col + col + i - 1).ch));
  }
  return s;
}

std::uint8_t Surface::attrAt(int row, int col, int attr) const {
  if (attr >= 0) return static_cast<std::uint8_t>(attr);
  return console().cell(area.row + row - 1, area.col + col - 1).attr;
}

bool Surface::blank(const Rect& r) const {
  for (int i = 0; i < r.rows; ++i) {
    std::string s = cells(r.row + i, r.col, r.cols);
    // A zero byte counts as blank, just as a space does.
    if (!std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\0'; })) {
      return false;
    }
  }
  return true;
}

void Surface::clear(const Rect& r, int attr) {
  const std::string blanks(static_cast<std::size_t>(std::max(r.cols, 0)), ' ');
  for (int i = 0; i < r.rows; ++i) put(r.row + i, r.col, blanks, attr);
}

void Surface::cursorAt(int row, int col) {
  console().setCursor({area.row + row - 1, area.col + col - 1, console().keyboard().insert});
}

// The qualified name reaches the free function; without it the method would call itself.
void Surface::hideCursor() { quarv::hideCursor(); }

void Surface::touch() { console().touch(); }

std::unique_ptr<Field> makeField(const Item& item) {
  return std::visit(
      [](const auto& decl) -> std::unique_ptr<Field> {
        // Decided at compile time: a declaration type that no fieldOf() accepts gives nullptr
        // without an error, so a new kind left out of the table would pass as an item that is no
        // field.
        if constexpr (requires { fieldOf(decl); }) {
          return fieldOf(decl);
        } else {
          return nullptr;
        }
      },
      item);
}

}  // namespace quarv
