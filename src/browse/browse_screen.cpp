/*
 * Builds the Screen that BrowseRun::run opens for a list. The parts shared by the browse lists go
 * in first, then the list's own items and its key help, and the three fields last. The order of
 * the items vector matters: it decides what lies over what and how the fields are numbered.
 */
#include "browse/browse_screen.h"

#include <algorithm>

#include "services/values/display.h"

namespace quarv {
namespace {

constexpr int kFrameAttr = 0x0E;
constexpr char kCross = '\xCE';  // double-line cross

void addKeyHelp(std::vector<Item>& items, const BrowseKeyHelp& help) {
  auto label = [&](int row, int col, const char* text) {
    if (col > 0) items.push_back(Label{.row = row, .col = col, .text = text});
  };
  label(2, 6, help.enterToSelect ? "and ENTER to select" : "to select");
  label(2, help.del, "DEL to delete");
  label(2, help.ins, "INS to create new entry");
  label(2, help.esc, "ESC to exit");
  label(24, help.ctrlC, "CTRL-C");
  // A hidden text has to stay at 0, since a plain + 7 would show it at column 7. With ctrlC at 8
  // this half starts at 15.
  label(24, help.ctrlC ? help.ctrlC + 7 : 0, "to copy/duplicate a record");
  label(24, help.ctrlM, "CTRL-M");
  label(24, help.ctrlM ? help.ctrlM + 7 : 0, "for multiple-add mode");
}

}  // namespace

Screen browseScreen(const BrowseList& list, Byte& bar) {
  Screen s{.rows = kRows, .cols = kCols, .row = 1, .col = 1, .attr = list.attr};
  auto& items = s.items;
  items.push_back(Box{.rows = kRows, .cols = kCols, .line = Line::Double, .attr = kFrameAttr});
  for (int row : {3, 5, 23}) {
    items.push_back(Divider{.row = row, .col = 1, .length = kCols, .attr = kFrameAttr});
  }
  // A bar of row 2 runs from the frame on row 1 to the divider on row 3, a
  // bar of row 4 from row 3 to row 5; where both meet on row 3, a cross.
  for (int col : list.row2Bars) {
    items.push_back(
        Divider{.row = 1, .col = col, .length = 3, .vertical = true, .attr = kFrameAttr});
  }
  for (int col : list.row4Bars) {
    items.push_back(
        Divider{.row = 3, .col = col, .length = 3, .vertical = true, .attr = kFrameAttr});
  }
  // Runs after both bar loops so that the cross lands on top of the bars. Bars {16, 32, 58} and
  // {21, 58} give one cross, at column 58.
  for (int col : list.row4Bars) {
    if (std::find(list.row2Bars.begin(), list.row2Bars.end(), col) != list.row2Bars.end()) {
      items.push_back(
          Label{.row = 3, .col = col, .text = std::string(1, kCross), .attr = kFrameAttr});
    }
  }
  items.push_back(Label{.row = 2, .col = 3, .text = "\x18\x19"});
  items.insert(items.end(), list.items.begin(), list.items.end());
  addKeyHelp(items, list.keyHelp);
  // BrowseRun::mainLoop switches on these field numbers and selects by them, so a field added
  // ahead of these would shift its cases.
  items.push_back(Pass{.row = 4, .col = list.locator.col});  // 1: the way out
  items.push_back(Pass{.row = 4, .col = list.locator.col});  // 2: into the list or out
  // Row 7 and count 16 repeat BrowseRun::kTopRow and kPage; change them together.
  items.push_back(List{.row = 7,
                       .col = list.listCol,
                       .cols = list.listCols,
                       .rows = 1,
                       .count = 16,
                       .index = bar,
                       .barAttr = list.barAttr});  // 3
  return s;
}

}  // namespace quarv
