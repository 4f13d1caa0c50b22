// Screen structures. A procedure declares its screen as data: its size and
// position, its normal attribute, its help topic and its items in order,
// each item an options struct written with designated initializers (the
// members in the order they are declared below). Opening the screen
// (services/screen/open_screen.h) draws it; ACCEPT then works it field by
// field.
//
//   static Text<32> choice;
//   static const Screen kOperatorMenu{
//       .rows = 14, .cols = 33, .attr = 0x1F,
//       .items = {
//           Box{.rows = 14, .cols = 33},
//           Label{.row = 2, .col = 11, .text = "OPERATOR MENU"},
//           Divider{.row = 3, .length = 33},
//           Pass{},                                         // field 1
//           Pass{},                                         // field 2
//           Menu{.items = {{6, 8, "Phone directory by name"},
//                          {8, 8, "Misc other numbers"},
//                          {10, 8, "Show reference info"},
//                          {12, 8, "Return to main menu"}},
//                .choice = choice},                         // field 3
//       }};
//
// Rows and columns of items count from 1 at the screen's own top left
// corner. Texts are code page 437 bytes (cp437("═") turns UTF-8 into them).
//
// Items, and whether they are fields (numbered 1, 2, 3, ... in the order
// of the structure):
//
//   item       field  what it is
//   Label      no     constant text; its own attribute or the one painted
//                     under it, plus blink / intensity / reverse; cells
//                     whose character is `skip` are left unchanged
//   Box        no     a single or double line frame
//   Divider    no     a horizontal (or vertical) line with the joints of
//                     the frame it meets at both ends
//   Paint      no     an attribute laid over a rectangle
//   Display    no     a variable shown through a display format
//   Entry      yes    a variable the user types into (capitals,
//                     left-justified, required, masked with '*')
//   Pass       yes    no width, takes no input, completes at once in the
//                     direction of travel: a decision point
//   Pause      yes    takes no input; Esc or Up move back, any other key
//                     completes it and counts as a change
//   Choice     yes    an entry field with fixed texts beside it, one of
//                     them highlighted
//   TextBox    yes    rows by columns over a memo
//   List       yes    a bar over `count` repeated rows; index = bar row
//   Grid       yes    a bar over cells in rows and columns, numbered
//                     column by column; index = cell number
//   Repeat     yes    an entry field repeated over cells (numbered column
//                     by column); index selects the cell and the element
//                     of the array variable
//   Menu       yes    menu items at fixed places, one under the bar; the
//                     choice variable receives the chosen item's text
//   Keystroke  yes    takes exactly one key per input, shows nothing, adds
//                     1 to its index (a password typed one key at a time)
//
// The keys each field takes are told in open_screen.h; each kind of field is
// a type of its own in fields/ (field.h tells how to add one).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "services/screen/bind.h"
#include "services/values/display.h"
#include "services/values/format.h"

namespace quarv {

// Attribute values besides 0x00 .. 0xFF:
inline constexpr int kPainted = -1;  // the attribute already painted under the item
inline constexpr int kReverse = -2;  // (Choice bar) the texts' attribute with its nibbles swapped

enum class Line { Single, Double };

// A text at a place: a choice text, a menu item.
struct Spot {
  int row = 0, col = 0;
  std::string text;
};

struct Label {
  int row = 1, col = 1;
  std::string text;
  int attr = kPainted;
  bool blink = false, intense = false, reverse = false;
  char skip = 0;  // cells of this character are left unchanged (0: none)
};

struct Box {
  int row = 1, col = 1, rows = 0, cols = 0;
  Line line = Line::Double;
  int attr = kPainted;
};

// A line across a frame: horizontal from (row, col) over length cells,
// or vertical from (row, col) down over length cells; its two end cells
// are the joints with a frame of the line style `frame`.
struct Divider {
  int row = 1, col = 1, length = 0;
  bool vertical = false;
  Line line = Line::Double;
  Line frame = Line::Double;
  int attr = kPainted;
};

struct Paint {
  int row = 1, col = 1, rows = 1, cols = 0;
  std::uint8_t attr = 0x07;
};

struct Display {
  int row = 1, col = 1;
  Var var;
  Format format;  // a text format of width 0: the width of a Text<N>
  int attr = kPainted;
};

struct Entry {
  int row = 1, col = 1;
  Var var;
  Format format;
  int attr = kPainted;
  bool caps = false;      // typed letters become capitals
  bool left = false;      // leading blanks removed on completion
  bool required = false;  // a blank or zero value cannot be left
  bool masked = false;    // one '*' per character of the content
};

struct Pass {
  int row = 1, col = 1;
};

struct Pause {
  int row = 1, col = 1;
  std::string text;  // shown at the field ("Press <Enter> to begin")
  int attr = kPainted;
};

struct Choice {
  int row = 1, col = 1;
  Var var;
  Format format;
  int attr = kPainted;
  std::vector<Spot> texts;
  int textAttr = kPainted;
  int barAttr = kReverse;
  bool required = false;
};

struct TextBox {
  int row = 1, col = 1, rows = 1, cols = 1;
  Var memo;  // rows * cols characters, row after row
  int attr = kPainted;
  bool overwrite = false;  // typing overwrites while the box has input
};

struct List {
  int row = 1, col = 1;
  int cols = 1;   // bar width
  int rows = 1;   // bar height: rows per entry
  int count = 1;  // repeated rows
  Var index;      // bar row, 1 .. count
  std::uint8_t barAttr = 0x70;
};

struct Grid {
  int row = 1, col = 1;      // cell 1
  int rows = 1, cols = 1;    // a cell's height and width
  int down = 1, across = 1;  // cells per column, columns
  int rowStep = 1, colStep = 1;
  Var index;  // cell number, 1 .. down * across
  std::uint8_t barAttr = 0x70;
};

struct Repeat {
  int row = 1, col = 1;  // cell 1
  Var var;               // an array variable: cell i shows element i
  Format format;
  int down = 1, across = 1;  // cells per column, columns
  int rowStep = 1, colStep = 0;
  int count = 0;  // cells in use (0: down * across)
  Var index;      // current cell, 1 .. count
  int attr = kPainted;
  bool caps = false, left = false, required = false;
};

struct Menu {
  std::vector<Spot> items;
  Var choice;  // text of the chosen item; the bar starts on it
  int attr = 0x1E;
  std::uint8_t barAttr = 0x70;
  bool chooseOnLetter = false;  // a typed first letter chooses at once
};

struct Keystroke {
  int row = 1, col = 1;
  Var index;  // grows by 1 with every key taken
};

using Item = std::variant<Label, Box, Divider, Paint, Display, Entry, Pass, Pause, Choice, TextBox,
                          List, Grid, Repeat, Menu, Keystroke>;

struct Screen {
  int rows = kRows, cols = kCols;
  int row = 0, col = 0;  // 0, 0: placed next to the anchor (placement.h)
  std::uint8_t attr = 0x07;
  std::string help;  // topic in the help file, "" for none
  std::vector<Item> items;
};

}  // namespace quarv
