// The browse behaviour. Every browse list of the program is this one
// behaviour run over a parameter table: a data file shown as a list of 16
// rows in the order of one key, a locator that jumps to the first entry at
// or after the typed text, and adding, changing, deleting, copying and
// repeated adding through the file's update form.
//
// Screen of every list (rows and columns from 1; the whole display):
//
//   row 1        double frame, joints of the row 2 bars
//   row 2        help texts between vertical bars (row2Bars)
//   row 3        divider
//   row 4        locator prompt, locator, help texts, bars (row4Bars)
//   row 5        divider
//   row 6        column headings
//   rows 7..22   the list: the bar over listCols columns from listCol
//   row 23       divider
//   row 24       the Ctrl-C and Ctrl-M help
//   row 25       frame
//
// The frame, the dividers and their joints are drawn in 0x0E; the items of
// the table (painted areas, help texts, headings) follow in their order,
// then the key help of rows 2 and 24 (BrowseKeyHelp).
// Fields, in this order: 1 a pass-through field (the way out), 2 a pass-
// through field (into the list or back out of it), 3 the list.
//
// Keys in the list:
//
//   Up, Down        the bar; past the top or bottom row the list scrolls
//                   one record
//   PgUp, PgDn      the page before or after
//   Ctrl-PgUp/PgDn  the first or last page
//   characters,     the locator: the list is rebuilt around the first
//   Backspace       entry at or after the typed text; keys typed faster
//                   than the list is rebuilt are taken together
//   Tab, Shift-Tab  blank the locator (every key that is neither a
//                   character nor Backspace does)
//   Ins             add a record
//   Enter,          change the highlighted record
//   Ctrl-Enter
//   Del             delete it
//   Ctrl-C          add a copy of it
//   Ctrl-M          add records one after another, each starting as a copy
//                   of the one added before, until a form is cancelled
//   Esc             back out (the browse ends)
//   Ctrl-Esc        end the browse at once
//
// An empty list opens the add form at once; when that is cancelled and the
// list is still empty, the browse ends.
//
// The saved copy of each list (the record last added, or last copied with
// Ctrl-C) lasts for the whole run. A record added with Ctrl-C starts with
// the memo of the record it copies; the other ways of adding start with a
// blank memo.
#pragma once

#include <string_view>
#include <vector>

#include "services/records/record_file.h"
#include "services/screen/screen.h"

namespace quarv {

// A listed field: the page table keeps a copy of it for each list row.
struct BrowseColumn {
  Var field;           // a text field of the file's record buffer: DIR.LASTNAME
  int col = 1;         // where it stands on the list rows
  Format format = {};  // a text as wide as the field, unless told
};

// The locator field on row 4. The typed text goes into the first field of
// the list's key.
struct BrowseLocator {
  int col = 1;
  int width = 1;        // and the most characters it takes
  int attr = kPainted;  // the attribute painted under it, unless told
};

// The key help of rows 2 and 24, worded alike in every list: each text at
// the column its list gives, and not shown where that is 0.
//   row 2    col 6  "to select", or "and ENTER to select"
//            del    "DEL to delete"
//            ins    "INS to create new entry"
//            esc    "ESC to exit"
//   row 24   ctrlC  "CTRL-C", and 7 columns on "to copy/duplicate a record"
//            ctrlM  "CTRL-M", and 7 columns on "for multiple-add mode"
struct BrowseKeyHelp {
  bool enterToSelect = false;
  int del = 0, ins = 0, esc = 0;
  int ctrlC = 0, ctrlM = 0;
};

struct BrowseList {
  std::string_view name;  // the procedure's own name, logged by CHKLOG
  RecordFile* file = nullptr;
  Key key{};
  void (*form)() = nullptr;  // the update form: GLO.ACTION in, action::Done out when done

  // The screen besides the frame and the fields.
  std::vector<int> row2Bars;  // columns of the vertical bars of row 2
  std::vector<int> row4Bars;  // and of row 4
  std::vector<Item> items;    // painted areas, texts and headings
  BrowseKeyHelp keyHelp;      // drawn after the items
  std::uint8_t attr = 0x07;   // the screen's normal attribute
  std::uint8_t barAttr = 0x70;

  // The page-table entry, in order. Every field of the key is listed: the
  // key's fields of the highlighted entry are put back to position on it.
  std::vector<BrowseColumn> columns;
  BrowseLocator locator;
  int listCol = 2, listCols = 77;  // the bar and the list area
};

// Runs the browse until the user leaves it. GLO.ACTION holds afterwards
// what it held before.
void browse(const BrowseList& list);

}  // namespace quarv
