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
          Display{.row = 1, .col = 2, .var = GLO.MESSAGE, .format = Format::text(78)},
          Paint{.row = kTextTop, .col = 1, .rows = kPageLines, .cols = 80, .attr = kTextArea},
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

const Screen& helpWindow() {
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
    const struct {
      int row;
      bool ctrl;
      const char* key;
      char arrow;  // 0: none
      const char* text;
    } rows[] = {
        {3, false, "Up", '\x18', "Move up one Line"},
        {4, false, "Down", '\x19', "Move down one line"},
        {5, false, "Right", '\x1A', "Move 10 spaces to the right"},
        {6, false, "Left", '\x1B', "Move 10 spaces to the left"},
        {7, false, "PgUp", 0, "Move up one screen"},
        {8, false, "PgDn", 0, "Move down one screen"},
        {9, false, "Home", 0, "Move to left side of report"},
        {10, false, "End", 0, "Move to right side of report"},
        {11, true, "PgUp", 0, "Move to top of report"},
        {12, true, "PgDn", 0, "Move to bottom of report"},
        {14, false, "S", 0, "Search"},
        {15, false, "N", 0, "Next occurance (Search again)"},
        {17, false, "Esc", 0, "Exit"},
    };
    for (const auto& r : rows) {
      if (r.ctrl) items.push_back(Label{.row = r.row, .col = 4, .text = "^", .attr = kKey});
      items.push_back(Label{.row = r.row, .col = 5, .text = r.key, .attr = kKey});
      if (r.arrow) items.push_back(Label{.row = r.row, .col = 11, .text = {'(', r.arrow, ')'}});
      items.push_back(Label{.row = r.row, .col = 17, .text = r.text});
    }
    items.push_back(Label{.row = 19, .col = 11, .text = "^ means press with ["});
    items.push_back(Label{.row = 19, .col = 31, .text = "Ctrl", .attr = kKey});
    items.push_back(Label{.row = 19, .col = 35, .text = "] key"});
    return w;
  }();
  return s;
}

}  // namespace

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
  columnsField = std::to_string(left_) + "-" + std::to_string(left_ + 79);
  screen_->showDisplays();
}

void Viewer::showNow(std::string_view message) {
  std::string text(message);
  text.resize(78, ' ');
  write(1, 2, text, kNormal);
}

void Viewer::drawLine(int row, const LineText& line) {
  std::string shown(80, ' ');
  for (int i = 0; i < 80; ++i) {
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
    write(row, 1, std::string(80, ' '), kTextArea);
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
  scroll(kTextTop, 1, kPageLines, 80, -1);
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
  scroll(kTextTop, 1, kPageLines, 80, 1);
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

LineNo Viewer::lastPageTop() const {
  return std::max<LineNo>(1, lines_.known() - (kPageLines - 1));
}

void Viewer::pageDown() {
  const LineNo lastTop = lastPageTop();
  if (!lines_.endReached()) {
    if (cache_.fetch(top_ + kPageLines)) {
      top_ += kPageLines;
    } else {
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

void Viewer::toEnd() {
  int widest = 0;
  for (LineNo n = top_; n <= bottom_; ++n) {
    const LineText* line = cache_.fetch(n);
    if (!line) break;
    int w = kLineWidth;
    while (w > 0 && (*line)[w - 1] == ' ') --w;
    widest = std::max(widest, w);
  }
  left_ = std::max(1, widest - widest % 10 - 69);
  drawPage();
}

bool Viewer::askSearchText() {
  GLO.MESSAGE = "Search for:";
  screen_->showDisplays();
  screen_->show(2);
  clearAlerts();
  screen_->select(2);
  screen_->accept();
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
  if (found == 0) {
    GLO.MESSAGE = "*** Not Found ***";
    return;
  }
  lastFound_ = found;
  lastFoundText = searchText;
  top_ = found;
  if (lines_.endReached() && found + (kPageLines - 1) > lines_.known()) top_ = lastPageTop();
  drawPage();
  GLO.MESSAGE = "*** Found ***";
}

void Viewer::help() {
  OpenScreen window(helpWindow());
  ask();
}

bool Viewer::act(int k) {
  stepStart_ = std::chrono::steady_clock::now();
  lines_.newStep();
  switch (k) {
    case key::Up:
      up();
      break;
    case key::Down:
      down();
      break;
    case key::PgUp:
      pageUp();
      break;
    case key::PgDn:
      pageDown();
      break;
    case key::CtrlPgUp:
      if (top_ > 1) {
        top_ = 1;
        drawPage();
      }
      GLO.MESSAGE = "*** Start of Report ***";
      break;
    case key::CtrlPgDn:
      cache_.fetch(kLastLine);  // reads and numbers every line that is left
      top_ = lastPageTop();
      drawPage();
      GLO.MESSAGE = "*** End of Report ***";
      break;
    case key::Home:
      if (left_ > 1) {
        left_ = 1;
        drawPage();
      }
      break;
    case key::End:
      toEnd();
      break;
    case key::Right:
      if (left_ < kRightmost) {
        left_ += 10;
        drawPage();
      }
      break;
    case key::Left:
      if (left_ > 1) {
        left_ -= 10;
        drawPage();
      }
      break;
    case key::ctrl('s'):
      if (askSearchText()) search();
      break;
    case key::ctrl('n'):
      if (searchText.blank() && !askSearchText()) break;
      search();
      break;
    case key::F(1):
      help();
      break;
    case key::Esc:
    case key::CtrlEsc:
      end();
      return false;
    default:
      break;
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
