// Opening and closing screens, drawing their items, and show, take and
// erase. ACCEPT and the keys of the fields are in accept.cpp and
// field_*.cpp.
#include "services/screen/open_screen.h"

#include <string.h>

#include <algorithm>
#include <stdexcept>

#include "services/screen/placement.h"
#include "services/values/text.h"

namespace quarv {
namespace {

template <class... Ts>
struct Overload : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overload(Ts...) -> Overload<Ts...>;

// Row and column of an item that has them.
std::pair<int, int> placeOf(const Item& item) {
  return std::visit(
      [](const auto& i) -> std::pair<int, int> {
        if constexpr (requires {
                        i.row;
                        i.col;
                      }) {
          return {i.row, i.col};
        } else {
          return {0, 0};
        }
      },
      item);
}

std::uint8_t swapNibbles(std::uint8_t a) { return static_cast<std::uint8_t>((a << 4) | (a >> 4)); }

// Line pieces of code page 437.
struct Pieces {
  std::uint8_t h, v, tl, tr, bl, br;
};
constexpr Pieces kSingle{0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
constexpr Pieces kDouble{0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};

// Joints of a divider with the frame it meets: [line][frame] -> first, last.
std::pair<std::uint8_t, std::uint8_t> joints(bool vertical, Line line, Line frame) {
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
  Placement p = def_.row > 0 && def_.col > 0 ? placeAt(def_.row, def_.col, h, k)
                                             : placeNextTo(con.anchor, h, k);
  area_ = {std::clamp(p.row, 1, kRows - h + 1), std::clamp(p.col, 1, kCols - k + 1), h, k};
  saved_.reserve(static_cast<std::size_t>(h * k));
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < k; ++c) saved_.push_back(con.cell(area_.row + r, area_.col + c));
  }
  con.push(this);
  savedAttr_ = con.attr;
  savedCursor_ = con.cursor();
  con.attr = def_.attr;

  for (const Item& item : def_.items) {
    Kind kind;
    if (std::holds_alternative<Entry>(item)) {
      kind = Kind::Entry;
    } else if (std::holds_alternative<Pass>(item)) {
      kind = Kind::Pass;
    } else if (std::holds_alternative<Pause>(item)) {
      kind = Kind::Pause;
    } else if (std::holds_alternative<Choice>(item)) {
      kind = Kind::Choice;
    } else if (std::holds_alternative<TextBox>(item)) {
      kind = Kind::TextBox;
    } else if (std::holds_alternative<List>(item)) {
      kind = Kind::List;
    } else if (std::holds_alternative<Grid>(item)) {
      kind = Kind::Grid;
    } else if (std::holds_alternative<Repeat>(item)) {
      kind = Kind::Repeat;
    } else if (std::holds_alternative<Menu>(item)) {
      kind = Kind::Menu;
    } else if (std::holds_alternative<Keystroke>(item)) {
      kind = Kind::Keystroke;
    } else {
      continue;
    }
    Field f{kind, &item};
    if (const auto* c = std::get_if<Choice>(&item)) f.texts = c->texts;
    fields_.push_back(std::move(f));
  }
  draw();
}

OpenScreen::~OpenScreen() {
  // What a masked field held (a password) does not outlive the screen.
  for (Field& f : fields_) {
    for (std::string* s : {&f.hidden, &f.original}) {
      explicit_bzero(s->data(), s->size());
      s->clear();
    }
  }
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

std::uint8_t OpenScreen::attrAt(int row, int col, int attr) const {
  if (attr >= 0) return static_cast<std::uint8_t>(attr);
  return console().cell(area_.row + row - 1, area_.col + col - 1).attr;
}

void OpenScreen::putText(int row, int col, std::string_view text, int attr) {
  if (row < 1 || row > area_.rows) return;
  Console& con = console();
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c < 1 || c > area_.cols) continue;
    con.putChar(area_.row + row - 1, area_.col + c - 1, static_cast<std::uint8_t>(text[i]),
                attrAt(row, c, attr));
  }
}

std::string OpenScreen::cellsText(int row, int col, int width) const {
  std::string s;
  s.reserve(static_cast<std::size_t>(std::max(width, 0)));
  for (int i = 0; i < width; ++i) {
    s.push_back(static_cast<char>(console().cell(area_.row + row - 1, area_.col + col + i - 1).ch));
  }
  return s;
}

void OpenScreen::draw() {
  console().fill(area_, {' ', def_.attr});
  for (const Item& item : def_.items) drawItem(item);
  for (int n = 1; n <= fields(); ++n) {
    Field& f = at(n);
    if (f.kind == Kind::Menu) {
      const Menu& m = std::get<Menu>(*f.item);
      f.bar = 0;
      for (std::size_t i = 0; i < m.items.size(); ++i) {
        if (m.choice.bound() && clip(m.items[i].text) == clip(m.choice.text())) {
          f.bar = static_cast<int>(i);
        }
      }
      f.barShown = !m.items.empty();
    }
    showField(f);
  }
}

void OpenScreen::drawItem(const Item& item) {
  std::visit(
      Overload{
          [&](const Label& l) {
            for (std::size_t i = 0; i < l.text.size(); ++i) {
              if (l.skip != 0 && l.text[i] == l.skip) continue;
              int c = l.col + static_cast<int>(i);
              if (c < 1 || c > area_.cols || l.row < 1 || l.row > area_.rows) continue;
              std::uint8_t a = attrAt(l.row, c, l.attr);
              if (l.reverse) a = swapNibbles(a);
              if (l.blink) a |= 0x80;
              if (l.intense) a |= 0x08;
              console().putChar(area_.row + l.row - 1, area_.col + c - 1,
                                static_cast<std::uint8_t>(l.text[i]), a);
            }
          },
          [&](const Box& b) {
            const Pieces& p = b.line == Line::Double ? kDouble : kSingle;
            int rows = b.rows > 0 ? b.rows : area_.rows, cols = b.cols > 0 ? b.cols : area_.cols;
            int bottom = b.row + rows - 1, right = b.col + cols - 1;
            for (int c = b.col; c <= right; ++c) {
              std::uint8_t top = c == b.col ? p.tl : c == right ? p.tr : p.h;
              std::uint8_t bot = c == b.col ? p.bl : c == right ? p.br : p.h;
              putText(b.row, c, std::string(1, static_cast<char>(top)), b.attr);
              putText(bottom, c, std::string(1, static_cast<char>(bot)), b.attr);
            }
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
              std::uint8_t ch = i == 0 ? first : i == length - 1 ? last : d.vertical ? p.v : p.h;
              int r = d.vertical ? d.row + i : d.row, c = d.vertical ? d.col : d.col + i;
              putText(r, c, std::string(1, static_cast<char>(ch)), d.attr);
            }
          },
          [&](const Paint& p) {
            for (int r = p.row; r < p.row + p.rows; ++r) {
              for (int c = p.col; c < p.col + p.cols; ++c) {
                if (r >= 1 && r <= area_.rows && c >= 1 && c <= area_.cols) {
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
    if (std::holds_alternative<Display>(item)) drawItem(item);
  }
}

void OpenScreen::show() {
  showDisplays();
  show(1, fields());
}

void OpenScreen::show(int first, int last) {
  for (int n = std::max(first, 1); n <= std::min(last, fields()); ++n) showField(at(n));
}

void OpenScreen::take(int first, int last) {
  for (int n = std::max(first, 1); n <= std::min(last, fields()); ++n) takeField(at(n));
}

void OpenScreen::erase(int first, int last) {
  for (int n = std::max(first, 1); n <= std::min(last, fields()); ++n) eraseField(at(n));
}

void OpenScreen::showField(Field& f) {
  int n = static_cast<int>(&f - fields_.data()) + 1;
  switch (f.kind) {
    case Kind::Entry: {
      const Entry& e = std::get<Entry>(*f.item);
      std::string text = formatVar(e.var, entryFormat(n));
      if (e.masked) {
        f.hidden = text;
        std::string stars(clip(text).size(), '*');
        stars.resize(text.size(), ' ');
        putText(e.row, e.col, stars, e.attr);
      } else {
        putText(e.row, e.col, text, e.attr);
      }
      break;
    }
    case Kind::Repeat: {
      Var v = entryVar(n);
      if (!v.bound()) break;
      Cell0 c = entryCell(n);
      putText(c.row, c.col, formatVar(v, entryFormat(n)), std::get<Repeat>(*f.item).attr);
      break;
    }
    case Kind::Pause: {
      const Pause& p = std::get<Pause>(*f.item);
      putText(p.row, p.col, p.text, p.attr);
      break;
    }
    case Kind::Choice: {
      const Choice& c = std::get<Choice>(*f.item);
      std::string value = clip(c.var.text());
      // One of the texts is always highlighted: the variable's, else the first.
      f.bar = f.texts.empty() ? -1 : 0;
      for (std::size_t i = 0; i < f.texts.size(); ++i) {
        if (!clip(f.texts[i].text).empty() && clip(f.texts[i].text) == value) {
          f.bar = static_cast<int>(i);
        }
      }
      putText(c.row, c.col, formatVar(c.var, fieldFormat(c.format, c.var)), c.attr);
      drawChoice(n);
      break;
    }
    case Kind::TextBox: {
      const TextBox& t = std::get<TextBox>(*f.item);
      std::string memo = t.memo.text();
      memo.resize(static_cast<std::size_t>(t.rows * t.cols), ' ');
      for (int r = 0; r < t.rows; ++r) {
        putText(t.row + r, t.col, std::string_view(memo).substr(r * t.cols, t.cols), t.attr);
      }
      break;
    }
    case Kind::Menu:
      drawMenu(n);
      break;
    default:
      break;
  }
}

void OpenScreen::takeField(Field& f) {
  int n = static_cast<int>(&f - fields_.data()) + 1;
  switch (f.kind) {
    case Kind::Entry:
    case Kind::Repeat: {
      Var v = entryVar(n);
      if (v.bound()) takeText(v, entryFormat(n), entryText(n));
      break;
    }
    case Kind::Choice: {
      const Choice& c = std::get<Choice>(*f.item);
      takeText(c.var, fieldFormat(c.format, c.var), entryText(n));
      break;
    }
    case Kind::TextBox: {
      const TextBox& t = std::get<TextBox>(*f.item);
      std::string text;
      for (int r = 0; r < t.rows; ++r) text += cellsText(t.row + r, t.col, t.cols);
      if (t.memo.kind() == Var::Kind::String) text = clip(text);
      t.memo.set(text);
      break;
    }
    case Kind::Menu: {
      const Menu& m = std::get<Menu>(*f.item);
      if (m.choice.bound() && f.bar >= 0 && f.bar < static_cast<int>(m.items.size())) {
        m.choice.set(m.items[f.bar].text);
      }
      break;
    }
    default:
      break;
  }
}

void OpenScreen::eraseField(Field& f) {
  int n = static_cast<int>(&f - fields_.data()) + 1;
  auto blankAt = [&](int row, int col, int width, int attr) {
    putText(row, col, std::string(static_cast<std::size_t>(std::max(width, 0)), ' '), attr);
  };
  switch (f.kind) {
    case Kind::Entry:
    case Kind::Repeat: {
      Cell0 c = entryCell(n);
      int attr =
          f.kind == Kind::Entry ? std::get<Entry>(*f.item).attr : std::get<Repeat>(*f.item).attr;
      blankAt(c.row, c.col, c.width, attr);
      if (f.kind == Kind::Entry) f.hidden.assign(static_cast<std::size_t>(c.width), ' ');
      break;
    }
    case Kind::Pause: {
      const Pause& p = std::get<Pause>(*f.item);
      blankAt(p.row, p.col, static_cast<int>(p.text.size()), p.attr);
      break;
    }
    case Kind::Choice: {
      const Choice& c = std::get<Choice>(*f.item);
      blankAt(c.row, c.col, fieldFormat(c.format, c.var).width, c.attr);
      for (const Spot& s : f.texts)
        blankAt(s.row, s.col, static_cast<int>(s.text.size()), c.textAttr);
      break;
    }
    case Kind::TextBox: {
      const TextBox& t = std::get<TextBox>(*f.item);
      for (int r = 0; r < t.rows; ++r) blankAt(t.row + r, t.col, t.cols, t.attr);
      break;
    }
    case Kind::List: {
      const List& l = std::get<List>(*f.item);
      for (int r = 0; r < l.rows * l.count; ++r) blankAt(l.row + r, l.col, l.cols, kPainted);
      f.barShown = false;
      break;
    }
    case Kind::Grid: {
      const Grid& g = std::get<Grid>(*f.item);
      for (int cell = 1; cell <= g.down * g.across; ++cell) {
        Rect r = gridCell(n, cell);
        for (int i = 0; i < r.rows; ++i) blankAt(r.row + i, r.col, r.cols, kPainted);
      }
      f.barShown = false;
      break;
    }
    case Kind::Menu: {
      const Menu& m = std::get<Menu>(*f.item);
      for (const Spot& s : m.items) blankAt(s.row, s.col, static_cast<int>(s.text.size()), m.attr);
      f.barShown = false;
      break;
    }
    default:
      break;
  }
  console().touch();
}

void OpenScreen::setChoiceText(int n, int index, std::string_view text) {
  if (n < 1 || n > fields() || at(n).kind != Kind::Choice) return;
  Field& f = at(n);
  if (index < 1 || index > static_cast<int>(f.texts.size())) return;
  Spot& s = f.texts[index - 1];
  const Choice& c = std::get<Choice>(*f.item);
  std::size_t width = std::max(s.text.size(), text.size());
  putText(s.row, s.col, std::string(width, ' '), c.textAttr);
  s.text = std::string(text);
  drawChoice(n);
}

// --- Geometry -----------------------------------------------------------

OpenScreen::Cell0 OpenScreen::entryCell(int n) const {
  const Field& f = at(n);
  if (f.kind == Kind::Entry) {
    const Entry& e = std::get<Entry>(*f.item);
    return {e.row, e.col, entryFormat(n).width};
  }
  if (f.kind == Kind::Choice) {
    const Choice& c = std::get<Choice>(*f.item);
    return {c.row, c.col, fieldFormat(c.format, c.var).width};
  }
  const Repeat& r = std::get<Repeat>(*f.item);
  int count = r.count > 0 ? r.count : r.down * r.across;
  int i = std::clamp(static_cast<int>(r.index.number()), 1, std::max(count, 1)) - 1;
  int down = std::max(r.down, 1);
  return {r.row + (i % down) * r.rowStep, r.col + (i / down) * r.colStep, entryFormat(n).width};
}

Format OpenScreen::entryFormat(int n) const {
  const Field& f = at(n);
  if (f.kind == Kind::Entry) {
    const Entry& e = std::get<Entry>(*f.item);
    return fieldFormat(e.format, e.var);
  }
  const Repeat& r = std::get<Repeat>(*f.item);
  return fieldFormat(r.format, r.var.at(1));
}

Var OpenScreen::entryVar(int n) const {
  const Field& f = at(n);
  if (f.kind == Kind::Entry) return std::get<Entry>(*f.item).var;
  if (f.kind == Kind::Choice) return std::get<Choice>(*f.item).var;
  const Repeat& r = std::get<Repeat>(*f.item);
  int count = r.count > 0 ? r.count : r.down * r.across;
  int i = std::clamp(static_cast<int>(r.index.number()), 1, std::max(count, 1));
  return r.var.at(i);
}

std::string OpenScreen::entryText(int n) const {
  const Field& f = at(n);
  if (f.kind == Kind::Entry && std::get<Entry>(*f.item).masked) {
    std::string h = f.hidden;
    h.resize(static_cast<std::size_t>(entryCell(n).width), ' ');
    return h;
  }
  Cell0 c = entryCell(n);
  return cellsText(c.row, c.col, c.width);
}

void OpenScreen::setEntryText(int n, const std::string& text) {
  Field& f = at(n);
  Cell0 c = entryCell(n);
  int attr = f.kind == Kind::Entry    ? std::get<Entry>(*f.item).attr
             : f.kind == Kind::Choice ? std::get<Choice>(*f.item).attr
                                      : std::get<Repeat>(*f.item).attr;
  if (f.kind == Kind::Entry && std::get<Entry>(*f.item).masked) {
    f.hidden = text;
    std::string stars(clip(text).size(), '*');
    stars.resize(text.size(), ' ');
    putText(c.row, c.col, stars, attr);
  } else {
    putText(c.row, c.col, text, attr);
  }
}

int OpenScreen::row(int n) const {
  if (n < 1 || n > fields()) return 0;
  const Field& f = at(n);
  switch (f.kind) {
    case Kind::Entry:
    case Kind::Repeat:
      return entryCell(n).row;
    case Kind::List: {
      const List& l = std::get<List>(*f.item);
      int bar = std::clamp(static_cast<int>(l.index.number()), 1, std::max(l.count, 1));
      return l.row + (bar - 1) * l.rows;
    }
    case Kind::Grid: {
      const Grid& g = std::get<Grid>(*f.item);
      return gridCell(n, std::clamp(static_cast<int>(g.index.number()), 1, gridCells(n))).row;
    }
    case Kind::Menu: {
      const Menu& m = std::get<Menu>(*f.item);
      return m.items.empty()
                 ? 0
                 : m.items[std::clamp(f.bar, 0, static_cast<int>(m.items.size()) - 1)].row;
    }
    default:
      return placeOf(*f.item).first;
  }
}

int OpenScreen::col(int n) const {
  if (n < 1 || n > fields()) return 0;
  const Field& f = at(n);
  switch (f.kind) {
    case Kind::Entry:
    case Kind::Repeat:
      return entryCell(n).col;
    case Kind::Grid: {
      const Grid& g = std::get<Grid>(*f.item);
      return gridCell(n, std::clamp(static_cast<int>(g.index.number()), 1, gridCells(n))).col;
    }
    case Kind::Menu: {
      const Menu& m = std::get<Menu>(*f.item);
      return m.items.empty()
                 ? 0
                 : m.items[std::clamp(f.bar, 0, static_cast<int>(m.items.size()) - 1)].col;
    }
    default:
      return placeOf(*f.item).second;
  }
}

int OpenScreen::rows(int n) const {
  if (n < 1 || n > fields()) return 0;
  const Field& f = at(n);
  switch (f.kind) {
    case Kind::TextBox:
      return std::get<TextBox>(*f.item).rows;
    case Kind::List:
      return std::get<List>(*f.item).rows;
    case Kind::Grid:
      return std::get<Grid>(*f.item).rows;
    default:
      return 1;
  }
}

int OpenScreen::cols(int n) const {
  if (n < 1 || n > fields()) return 0;
  const Field& f = at(n);
  switch (f.kind) {
    case Kind::Entry:
    case Kind::Repeat:
    case Kind::Choice:
      return entryCell(n).width;
    case Kind::Pause:
      return static_cast<int>(std::get<Pause>(*f.item).text.size());
    case Kind::TextBox:
      return std::get<TextBox>(*f.item).cols;
    case Kind::List:
      return std::get<List>(*f.item).cols;
    case Kind::Grid:
      return std::get<Grid>(*f.item).cols;
    case Kind::Menu: {
      const Menu& m = std::get<Menu>(*f.item);
      return m.items.empty()
                 ? 0
                 : static_cast<int>(
                       m.items[std::clamp(f.bar, 0, static_cast<int>(m.items.size()) - 1)]
                           .text.size());
    }
    default:
      return 0;
  }
}

void OpenScreen::bars(std::vector<Bar>& out) const {
  for (int n = 1; n <= fields(); ++n) {
    const Field& f = at(n);
    if (!f.barShown) continue;
    Rect r{area_.row + row(n) - 1, area_.col + col(n) - 1, rows(n), cols(n)};
    std::uint8_t attr = 0x70;
    if (f.kind == Kind::List) attr = std::get<List>(*f.item).barAttr;
    if (f.kind == Kind::Grid) attr = std::get<Grid>(*f.item).barAttr;
    if (f.kind == Kind::Menu) attr = std::get<Menu>(*f.item).barAttr;
    out.push_back({r, attr});
  }
}

bool readScreen(int row, int col, const Var& var, const Format& format) {
  Format f = fieldFormat(format, var);
  return takeText(var, f, readScreen(row, col, f.width));
}

}  // namespace quarv
