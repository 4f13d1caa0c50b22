// Opening and closing screens, drawing their items, and show, take and
// erase. ACCEPT is in accept.cpp, the kinds of fields in fields/.
#include "services/screen/open_screen.h"

#include <string.h>

#include <algorithm>
#include <stdexcept>

#include "services/screen/field.h"
#include "services/screen/placement.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// Joins the lambdas given to std::visit into one object with all their call operators, so overload
// resolution picks the drawing code by the item's type.
template <class... Ts>
struct Overload : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overload(Ts...) -> Overload<Ts...>;

// Line pieces of code page 437.
struct Pieces {
  // Horizontal and vertical line, then the top left, top right, bottom left and bottom right
  // corners; the two tables below rely on this order.
  std::uint8_t h, v, tl, tr, bl, br;
};
constexpr Pieces kSingle{0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
constexpr Pieces kDouble{0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};

// Joints of a divider with the frame it meets: [line][frame] -> first, last.
std::pair<std::uint8_t, std::uint8_t> joints(bool vertical, Line line, Line frame) {
  // For example, a single horizontal divider in a double frame starts with 0xC7 and ends with
  // 0xB6.
  bool dl = line == Line::Double, df = frame == Line::Double;
  if (!vertical) {
    if (dl) return df ? std::pair{0xCC, 0xB9} : std::pair{0xC6, 0xB5};
    return df ? std::pair{0xC7, 0xB6} : std::pair{0xC3, 0xB4};
  }
  if (dl) return df ? std::pair{0xCB, 0xCA} : std::pair{0xD2, 0xD0};
  return df ? std::pair{0xD1, 0xCF} : std::pair{0xC2, 0xC1};
}

}  // namespace

OpenScreen::OpenScreen(const Screen& screen) : def_(screen) {
  Console& con = console();
  int h = std::clamp(def_.rows, 1, kRows), k = std::clamp(def_.cols, 1, kCols);
  // A position counts only when both row and column are positive; otherwise the screen is placed
  // relative to the console's anchor.
  Placement p = def_.row > 0 && def_.col > 0 ? placeAt(def_.row, def_.col, h, k)
                                             : placeNextTo(con.anchor, h, k);
  // The upper limits leave space for the full height and width, so the area cannot run over the
  // console's edge and the cell loops below stay within it.
  area_ = {std::clamp(p.row, 1, kRows - h + 1), std::clamp(p.col, 1, kCols - k + 1), h, k};
  // Cells are saved row by row, before anything is drawn; the destructor puts them back in the
  // same order.
  saved_.reserve(static_cast<std::size_t>(h * k));
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < k; ++c) saved_.push_back(con.cell(area_.row + r, area_.col + c));
  }
  con.push(this);
  // The attribute must be saved before the screen's own replaces it, or closing could not restore
  // it.
  savedAttr_ = con.attr;
  savedCursor_ = con.cursor();
  con.attr = def_.attr;

  surface_ = std::make_unique<Surface>();
  surface_->area = area_;
  for (const Item& item : def_.items) {
    // Items for which makeField returns null take no place in fields_, so field numbers count only
    // the items that became fields.
    if (auto f = makeField(item)) fields_.push_back(std::move(f));
  }
  // Drawing comes last because it needs both the surface and the complete list of fields.
  draw();
}

OpenScreen::~OpenScreen() {
  // What a masked field held (a password) does not outlive the screen.
  for (auto& f : fields_) f->wipe();
  Console& con = console();
  std::size_t i = 0;
  for (int r = 0; r < area_.rows; ++r) {
    for (int c = 0; c < area_.cols; ++c) con.put(area_.row + r, area_.col + c, saved_[i++]);
  }
  con.pop(this);
  con.attr = savedAttr_;
  con.setCursor(savedCursor_);
}

// --- Drawing ------------------------------------------------------------

void OpenScreen::putText(int row, int col, std::string_view text, int attr) {
  surface_->put(row, col, text, attr);
}

void OpenScreen::draw() {
  // The fill wipes the area first, then items go on in the order of their definition, so a later
  // one covers an earlier one where they overlap. Fields show their contents last, on top of both.
  console().fill(area_, {' ', def_.attr});
  for (const Item& item : def_.items) drawItem(item);
  for (auto& f : fields_) f->show(*surface_);
}

void OpenScreen::drawItem(const Item& item) {
  std::visit(
      Overload{
          [&](const Label& l) {
            for (std::size_t i = 0; i < l.text.size(); ++i) {
              // A skipped character leaves the cell beneath untouched but still uses up its
              // column, since the column comes from i. A skip of 0 turns this off.
              if (l.skip != 0 && l.text[i] == l.skip) continue;
              int c = l.col + static_cast<int>(i);
              if (c < 1 || c > area_.cols || l.row < 1 || l.row > area_.rows) continue;
              std::uint8_t a = surface_->attrAt(l.row, c, l.attr);
              // Reversal works on the attribute before the blink and intensity bits are added, so
              // those two bits are set in the result whatever it does.
              if (l.reverse) a = reversed(a);
              if (l.blink) a |= 0x80;
              if (l.intense) a |= 0x08;
              console().putChar(area_.row + l.row - 1, area_.col + c - 1,
                                static_cast<std::uint8_t>(l.text[i]), a);
            }
          },
          [&](const Box& b) {
            const Pieces& p = b.line == Line::Double ? kDouble : kSingle;
            // A size of 0 or less means that of the whole screen: at row 1 of a 10-row screen,
            // bottom becomes 1 + 10 - 1 = 10.
            int rows = b.rows > 0 ? b.rows : area_.rows, cols = b.cols > 0 ? b.cols : area_.cols;
            int bottom = b.row + rows - 1, right = b.col + cols - 1;
            for (int c = b.col; c <= right; ++c) {
              std::uint8_t top = c == b.col ? p.tl : c == right ? p.tr : p.h;
              std::uint8_t bot = c == b.col ? p.bl : c == right ? p.br : p.h;
              putText(b.row, c, std::string(1, static_cast<char>(top)), b.attr);
              putText(bottom, c, std::string(1, static_cast<char>(bot)), b.attr);
            }
            // The sides leave out the first and last row, where the corners already stand.
            for (int r = b.row + 1; r < bottom; ++r) {
              putText(r, b.col, std::string(1, static_cast<char>(p.v)), b.attr);
              putText(r, right, std::string(1, static_cast<char>(p.v)), b.attr);
            }
          },
          [&](const Divider& d) {
            const Pieces& p = d.line == Line::Double ? kDouble : kSingle;
            auto [first, last] = joints(d.vertical, d.line, d.frame);
            int length = d.length > 0 ? d.length : d.vertical ? area_.rows : area_.cols;
            for (int i = 0; i < length; ++i) {
              // The start is tested before the end, so a divider of length 1 shows only its first
              // joint.
              std::uint8_t ch = i == 0 ? first : i == length - 1 ? last : d.vertical ? p.v : p.h;
              int r = d.vertical ? d.row + i : d.row, c = d.vertical ? d.col : d.col + i;
              putText(r, c, std::string(1, static_cast<char>(ch)), d.attr);
            }
          },
          [&](const Paint& p) {
            for (int r = p.row; r < p.row + p.rows; ++r) {
              for (int c = p.col; c < p.col + p.cols; ++c) {
                if (r >= 1 && r <= area_.rows && c >= 1 && c <= area_.cols) {
                  // Only the attribute changes; characters drawn by earlier items remain.
                  console().setAttr(area_.row + r - 1, area_.col + c - 1, p.attr);
                }
              }
            }
          },
          [&](const Display& d) {
            putText(d.row, d.col, formatVar(d.var, fieldFormat(d.format, d.var)), d.attr);
          },
          [](const auto&) {},
      },
      item);
}

void OpenScreen::showDisplays() {
  for (const Item& item : def_.items) {
    // Labels, boxes and paint are left alone; only the items that show a variable are drawn again
    // with its present value.
    if (std::holds_alternative<Display>(item)) drawItem(item);
  }
}

void OpenScreen::show() {
  showDisplays();
  show(1, fields());
}

void OpenScreen::show(int first, int last) {
  // The range is cut to the existing fields: 0 to 99 on a screen of three shows 1 to 3, and an
  // inverted range does nothing.
  for (int n = std::max(first, 1); n <= std::min(last, fields()); ++n) at(n).show(*surface_);
}

void OpenScreen::take(int first, int last) {
  for (int n = std::max(first, 1); n <= std::min(last, fields()); ++n) at(n).take(*surface_);
}

void OpenScreen::erase(int first, int last) {
  for (int n = std::max(first, 1); n <= std::min(last, fields()); ++n) {
    at(n).erase(*surface_);
    console().touch();
  }
}

void OpenScreen::setChoiceText(int n, int index, std::string_view text) {
  if (n >= 1 && n <= fields()) at(n).replaceText(*surface_, index, text);
}

// --- Geometry -----------------------------------------------------------

int OpenScreen::row(int n) const { return n < 1 || n > fields() ? 0 : at(n).place(*surface_).row; }
int OpenScreen::col(int n) const { return n < 1 || n > fields() ? 0 : at(n).place(*surface_).col; }
int OpenScreen::rows(int n) const {
  return n < 1 || n > fields() ? 0 : at(n).place(*surface_).rows;
}
int OpenScreen::cols(int n) const {
  return n < 1 || n > fields() ? 0 : at(n).place(*surface_).cols;
}

void OpenScreen::bars(std::vector<Bar>& out) const {
  for (const auto& f : fields_) {
    auto attr = f->bar();
    if (!attr) continue;
    Rect p = f->place(*surface_);
    // Places count from 1 within the screen, hence the - 1: row 1 of a screen whose area starts at
    // row 5 gives row 5 on the console.
    out.push_back({{area_.row + p.row - 1, area_.col + p.col - 1, p.rows, p.cols}, *attr});
  }
}

bool readScreen(int row, int col, const Var& var, const Format& format) {
  // The format has to be settled first, because its width decides how many cells are read.
  Format f = fieldFormat(format, var);
  return takeText(var, f, readScreen(row, col, f.width));
}

}  // namespace quarv
