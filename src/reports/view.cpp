// VIEW_: the report viewer. Shows a report text file on the whole screen
// and moves through it by lines, pages and columns, to its top and its
// bottom, searches it for a text and shows a help window.
//
//   row 1      the message field; "Search for:" and the search text entry
//   rows 2-24  the report text, white on blue
//   row 25     Rows top-bottom, Columns left-right, the keys
//
// The report lines, their numbering and the index are reports/view_lines.h;
// the line cache reports/view_cache.h.
#include "reports/view.h"

#include <algorithm>
#include <string>

#include "data/globals.h"
#include "reports/view_viewer.h"
#include "services/screen/console.h"
#include "services/screen/cp437.h"
#include "services/screen/keyboard.h"
#include "services/values/display.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace view {
namespace {

constexpr std::uint8_t kNormal = 0x70, kTextArea = 0x1F, kReportText = 0x17;
constexpr int kTextTop = 2, kPageLines = 23, kRightmost = 180;
constexpr const char* kStopped = "*** Stopped ***";

Text<25> searchText;  // offered again at the next search, until the program ends
Text<25> lastFoundText;
Text<11> rowsField;
Text<7> columnsField;

const Screen& viewScreen() {
  static const Screen s{
      .attr = kNormal,
      .items = {
          Pass{.row = 1, .col = 1},  // field 1
          Entry{.row = 1, .col = 13, .var = searchText, .format = Format::text(25), .left = true},
          Display{.row = 1, .col = 2, .var = GLO.MESSAGE, .format = Format::text(kCols - 2)},
          Paint{.row = kTextTop, .col = 1, .rows = kPageLines, .cols = kCols, .attr = kTextArea},
          Label{.row = 25, .col = 2, .text = "Rows"},
          Display{.row = 25, .col = 7, .var = rowsField, .format = Format::text(11)},
          Label{.row = 25, .col = 20, .text = "Columns"},
          Display{.row = 25, .col = 28, .var = columnsField, .format = Format::text(7)},
          Label{.row = 25, .col = 53, .text = "\x1B\x12\x1A"},
          Label{.row = 25, .col = 56, .text = "-Move"},
          Label{.row = 25, .col = 63, .text = "Esc"},
          Label{.row = 25, .col = 66, .text = "-Exit"},
          Label{.row = 25, .col = 73, .text = "F1"},
          Label{.row = 25, .col = 75, .text = "-Help"},
      }};
  return s;
}

}  // namespace

// The viewer's keys, each with its step and its line in the help window:
// the key loop (act) and the help window both read this one table.
const Viewer::KeyAction Viewer::kKeys[] = {
    {key::Up, &Viewer::up, {3, "Up", false, '\x18', "Move up one Line"}},
    {key::Down, &Viewer::down, {4, "Down", false, '\x19', "Move down one line"}},
    {key::Right, &Viewer::right, {5, "Right", false, '\x1A', "Move 10 spaces to the right"}},
    {key::Left, &Viewer::left, {6, "Left", false, '\x1B', "Move 10 spaces to the left"}},
    {key::PgUp, &Viewer::pageUp, {7, "PgUp", false, 0, "Move up one screen"}},
    {key::PgDn, &Viewer::pageDown, {8, "PgDn", false, 0, "Move down one screen"}},
    {key::Home, &Viewer::toLeftSide, {9, "Home", false, 0, "Move to left side of report"}},
    {key::End, &Viewer::toEnd, {10, "End", false, 0, "Move to right side of report"}},
    {key::CtrlPgUp, &Viewer::toTop, {11, "PgUp", true, 0, "Move to top of report"}},
    {key::CtrlPgDn, &Viewer::toBottom, {12, "PgDn", true, 0, "Move to bottom of report"}},
    {key::ctrl('s'), &Viewer::searchAsked, {14, "S", false, 0, "Search"}},
    {key::ctrl('n'), &Viewer::searchAgain, {15, "N", false, 0, "Next occurance (Search again)"}},
    {key::Esc, nullptr, {17, "Esc", false, 0, "Exit"}},
    {key::CtrlEsc, nullptr, {}},
    {key::F(1), &Viewer::help, {}},
};

const Screen& Viewer::helpWindow() {
  static const Screen s = [] {
    constexpr std::uint8_t kKey = 0x3F;
    Screen w{.rows = 21, .cols = 50, .row = 3, .col = 17, .attr = 0x30};
    auto& items = w.items;
    items.push_back(Box{.rows = 20, .cols = 48, .line = Line::Double});
    items.push_back(Label{.row = 1, .col = 22, .text = " Help "});
    for (int r = 3; r <= 17; ++r) items.push_back(Label{.row = r, .col = 15, .text = cp437("│")});
    // The shadow.
    items.push_back(Paint{.row = 2, .col = 49, .rows = 20, .cols = 2, .attr = 0x07});
    items.push_back(Paint{.row = 21, .col = 3, .rows = 1, .cols = 46, .attr = 0x07});
    items.push_back(Paint{.row = 1, .col = 49, .rows = 1, .cols = 2, .attr = 0x00});
    items.push_back(Paint{.row = 21, .col = 1, .rows = 1, .cols = 2, .attr = 0x00});
    for (const KeyAction& k : kKeys) {
      const HelpLine& h = k.help;
      if (h.row == 0) continue;
      if (h.ctrl) items.push_back(Label{.row = h.row, .col = 4, .text = "^", .attr = kKey});
      items.push_back(Label{.row = h.row, .col = 5, .text = h.key, .attr = kKey});
      if (h.arrow) items.push_back(Label{.row = h.row, .col = 11, .text = {'(', h.arrow, ')'}});
      items.push_back(Label{.row = h.row, .col = 17, .text = h.text});
    }
    items.push_back(Label{.row = 19, .col = 11, .text = "^ means press with ["});
    items.push_back(Label{.row = 19, .col = 31, .text = "Ctrl", .attr = kKey});
    items.push_back(Label{.row = 19, .col = 35, .text = "] key"});
    return w;
  }();
  return s;
}

Viewer::Viewer() = default;
Viewer::~Viewer() { end(); }

bool Viewer::start(std::string_view fileName, int maxSlots) {
  if (!lines_.open(clip(fileName))) return false;
  return begin(maxSlots);
}

bool Viewer::start(int fd, int maxSlots) {
  if (!lines_.open(fd)) return false;
  return begin(maxSlots);
}

// Esc or Ctrl-Esc typed while a long step works stops the step (and is
// taken); other keys wait for their turn. Looking also lets a termination
// signal end the program.
bool Viewer::stopKeyTyped() {
  const int k = pendingKey();
  if (k != key::Esc && k != key::CtrlEsc) return false;
  ask();
  return true;
}

bool Viewer::begin(int maxSlots) {
  started_ = true;
  stepStart_ = std::chrono::steady_clock::now();
  lines_.createIndex();
  cache_.build(maxSlots);
  cache_.onRead([this] { showNow("*** Reading Lines ***"); });
  // A step that takes longer than a moment shows its message while it works.
  // Such a step is also the one that Esc may stop (keys typed before it
  // grew long are the user's next keys).
  lines_.onProgress([this] {
    if (std::chrono::steady_clock::now() - stepStart_ < std::chrono::milliseconds(100)) return true;
    flushProgress();
    return !stopKeyTyped();
  });
  screen_ = std::make_unique<OpenScreen>(viewScreen());
  hideCursor();
  top_ = 1;
  left_ = 1;
  lastFound_ = 0;
  drawPage();
  GLO.MESSAGE = lines_.stopped() ? kStopped : "";
  return true;
}

// Runs once per start: Esc calls it through act(), and the destructor's later call returns at
// once. The error code is cleared so that none from the viewing is left for the caller.
void Viewer::end() {
  if (!started_) return;
  started_ = false;
  screen_.reset();
  cache_.free();
  lines_.close();
  setErrorCode(err::None);
}

void Viewer::showStatus() {
  std::string rows = std::to_string(top_) + "-" + std::to_string(bottom_);
  if (bottom_ < top_) rows = "0-0";                                 // no lines
  if (rows.size() > rowsField.size()) rows = std::to_string(top_);  // too long for the field
  rowsField = rows;
  columnsField = std::to_string(left_) + "-" + std::to_string(left_ + kCols - 1);
  screen_->showDisplays();
}

void Viewer::showNow(std::string_view message) {
  std::string text(message);
  text.resize(kCols - 2, ' ');
  write(1, 2, text, kNormal);
}

void Viewer::drawLine(int row, const LineText& line) {
  std::string shown(kCols, ' ');
  for (int i = 0; i < kCols; ++i) {
    int column = left_ - 1 + i;
    if (column < kLineWidth) shown[i] = line[column];
  }
  write(row, 1, shown, kReportText);
}

void Viewer::drawPage() {
  bottom_ = top_ - 1;
  int drawn = 0;
  for (; drawn < kPageLines; ++drawn) {
    const LineText* line = cache_.fetch(top_ + drawn);
    if (!line) break;
    bottom_ = top_ + drawn;
    drawLine(kTextTop + drawn, *line);
  }
  for (int row = kTextTop + drawn; row < kTextTop + kPageLines; ++row)
    write(row, 1, std::string(kCols, ' '), kTextArea);
}

void Viewer::up() {
  if (top_ <= 1) {
    GLO.MESSAGE = "*** Start of Report ***";
    return;
  }
  if (top_ + (kPageLines - 1) == bottom_) --bottom_;
  --top_;
  const LineText* line = cache_.fetch(top_);
  if (!line) return drawPage();
  scroll(kTextTop, 1, kPageLines, kCols, -1);
  drawLine(kTextTop, *line);
}

void Viewer::down() {
  const LineText* line = cache_.fetch(top_ + kPageLines);
  if (!line) {
    GLO.MESSAGE = "*** End of Report ***";
    return;
  }
  ++top_;
  ++bottom_;
  scroll(kTextTop, 1, kPageLines, kCols, 1);
  drawLine(kTextTop + kPageLines - 1, *line);
}

void Viewer::pageUp() {
  if (top_ > kPageLines) {
    top_ -= kPageLines;
  } else {
    GLO.MESSAGE = "*** Start of Report ***";
    if (top_ == 1) return;
    top_ = 1;
  }
  drawPage();
}

// With 100 lines known this gives 78, a page of 78-100; a report shorter than a page gives 1. The
// result is final only once the end has been reached, as known() counts the lines found so far.
LineNo Viewer::lastPageTop() const {
  return std::max<LineNo>(1, lines_.known() - (kPageLines - 1));
}

// Until the end is known, it is enough that the next page's first line exists. Once it is known,
// the last page is kept full: with 100 lines, top 47 goes to 70, and from there 93 would pass 78,
// so the top becomes 78.
void Viewer::pageDown() {
  const LineNo lastTop = lastPageTop();
  if (!lines_.endReached()) {
    if (cache_.fetch(top_ + kPageLines)) {
      top_ += kPageLines;
    } else {
      // Computed afresh, because the failed fetch may have raised the number of known lines since
      // lastTop was taken.
      top_ = lastPageTop();  // of the lines the fetch has found
      GLO.MESSAGE = "*** End of Report ***";
    }
  } else if (top_ + kPageLines <= lastTop) {
    top_ += kPageLines;  // a whole page follows
  } else {
    top_ = lastTop;
    GLO.MESSAGE = "*** End of Report ***";
  }
  drawPage();
}

// Only the lines on the page count, without their trailing blanks.
void Viewer::toEnd() {
  int widest = 0;
  for (LineNo n = top_; n <= bottom_; ++n) {
    const LineText* line = cache_.fetch(n);
    if (!line) break;
    int w = kLineWidth;
    while (w > 0 && (*line)[w - 1] == ' ') --w;
    widest = std::max(widest, w);
  }
  // Keeps left_ at 1, 11, 21 and so on, which the steps of 10 in act() rely on to come back to
  // exactly 1. A widest line of 132 gives 130 - 69 = 61, showing columns 61-140; one of 75 gives
  // 1.
  left_ = std::max(1, widest - widest % 10 - 69);
  drawPage();
}

bool Viewer::askSearchText() {
  GLO.MESSAGE = "Search for:";
  // The message field covers columns 2 to 79 of row 1, the entry at column 13 included, so it is
  // drawn before the entry is shown.
  screen_->showDisplays();
  screen_->show(2);
  clearAlerts();
  screen_->select(2);
  screen_->accept();
  // Ending on field 1 means that the entry was left backwards. The text is then cleared, so
  // searching again asks for a new one.
  const bool escaped = screen_->field() == 1;
  GLO.MESSAGE = "";
  screen_->showDisplays();
  hideCursor();
  if (escaped) searchText.clear();
  return !searchText.blank();
}

void Viewer::search() {
  showNow("*** Searching ***");
  LineNo from = top_ + 1;
  // The same text again, found below the top (the page could not scroll
  // that far): go on after it, not over it again.
  if (lastFound_ > top_ && lastFound_ <= bottom_ && lastFoundText == searchText)
    from = lastFound_ + 1;
  const LineNo found = lines_.search(from, Needle(searchText.view()));
  // Without a match the page, the last find and its text stay as they were.
  if (found == 0) {
    GLO.MESSAGE = "*** Not Found ***";
    return;
  }
  lastFound_ = found;
  lastFoundText = searchText;
  top_ = found;
  // Near the end the page is kept full instead of starting at the find. With 100 lines and a find
  // at 95, the top becomes 78; lastFound_ stays 95, so the same search goes on from 96.
  if (lines_.endReached() && found + (kPageLines - 1) > lines_.known()) top_ = lastPageTop();
  drawPage();
  GLO.MESSAGE = "*** Found ***";
}

// The window stays up until a key is pressed and goes away with its object; that key is used up
// and does nothing else.
void Viewer::help() {
  OpenScreen window(helpWindow());
  ask();
}

void Viewer::toTop() {
  if (top_ > 1) {
    top_ = 1;
    drawPage();
  }
  GLO.MESSAGE = "*** Start of Report ***";
}

void Viewer::toBottom() {
  cache_.fetch(kLastLine);  // reads and numbers every line that is left
  top_ = lastPageTop();
  drawPage();
  GLO.MESSAGE = "*** End of Report ***";
}

void Viewer::toLeftSide() {
  if (left_ > 1) {
    left_ = 1;
    drawPage();
  }
}

void Viewer::right() {
  if (left_ < kRightmost) {
    left_ += 10;
    drawPage();
  }
}

void Viewer::left() {
  if (left_ > 1) {
    left_ -= 10;
    drawPage();
  }
}

void Viewer::searchAsked() {
  if (askSearchText()) search();
}

void Viewer::searchAgain() {
  if (searchText.blank() && !askSearchText()) return;
  search();
}

bool Viewer::act(int k) {
  stepStart_ = std::chrono::steady_clock::now();
  lines_.newStep();
  const auto action = std::find_if(std::begin(kKeys), std::end(kKeys),
                                   [k](const KeyAction& a) { return a.code == k; });
  if (action != std::end(kKeys)) {
    if (action->step == nullptr) {
      end();
      return false;
    }
    (this->*action->step)();
  }
  if (lines_.stopped()) GLO.MESSAGE = kStopped;
  return true;
}

}  // namespace view

namespace {

void run(view::Viewer& viewer) {
  for (;;) {
    viewer.showStatus();
    const int k = askScrolling();
    GLO.MESSAGE = "";
    if (!viewer.act(k)) return;
  }
}

}  // namespace

void VIEW_(std::string_view fileName) {
  view::Viewer viewer;
  if (viewer.start(fileName)) run(viewer);
}

void VIEW_(int fd) {
  view::Viewer viewer;
  if (viewer.start(fd)) run(viewer);
}

}  // namespace quarv
