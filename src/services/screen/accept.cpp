// ACCEPT: which field takes input, how input moves between fields, the
// completion pass, and the fields that edit text (entry, repeated entry,
// text box) or take single keys (pause, keystroke). The fields that move a
// highlight are in field_pick.cpp.
#include <algorithm>
#include <string>

#include "services/screen/dialogs.h"
#include "services/screen/open_screen.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

Keyboard& kb() { return console().keyboard(); }

// Puts the typing mode back when a text box in overwrite mode is left.
struct InsertModeGuard {
  bool active, saved;
  InsertModeGuard(bool overwrite) : active(overwrite), saved(kb().insert) {
    if (active) kb().insert = false;
  }
  ~InsertModeGuard() {
    if (active) kb().insert = saved;
  }
};

int wordStart(const std::string& t, int pos, int dir) {
  int w = static_cast<int>(t.size());
  if (dir < 0) {
    int p = std::min(pos, w) - 1;
    while (p > 0 && t[p] == ' ') --p;
    while (p > 0 && t[p - 1] != ' ') --p;
    return std::max(p, 0);
  }
  int p = pos;
  while (p < w && t[p] != ' ') ++p;
  while (p < w && t[p] == ' ') ++p;
  return std::min(p, w - 1);
}

// Word wrap in a text box: a word that a typed character made reach the
// last column of `row` moves to the start of `next`, when the row has a
// blank before it to break at and `next` room for it (and for a blank after
// it when `next` starts with text). Answers the column the word began at in
// `row`, 0 when nothing moved.
int carryWord(std::string& row, std::string& next) {
  const int cols = static_cast<int>(row.size());
  if (cols == 0 || row.back() == ' ') return 0;
  const std::size_t blank = row.find_last_of(' ');
  if (blank == std::string::npos) return 0;
  const int at = static_cast<int>(blank) + 1;
  std::string word = row.substr(static_cast<std::size_t>(at));
  if (next.front() != ' ') word += ' ';
  const int room = cols - static_cast<int>(clip(next).size());
  if (static_cast<int>(word.size()) > room) return 0;
  next = (word + next).substr(0, static_cast<std::size_t>(cols));
  row.replace(static_cast<std::size_t>(at), std::string::npos, std::string(cols - at, ' '));
  return at;
}

}  // namespace

void OpenScreen::select(int field) {
  if (current_ >= 1 && current_ <= fields()) at(current_).inVisit = false;
  next_ = std::clamp(field, 1, std::max(fields(), 1));
  dir_ = Dir::Forward;
}

void OpenScreen::select() {
  pass_ = true;
  dir_ = Dir::Forward;
  kb().last = 0;
}

int OpenScreen::previousVisited(int n) const {
  for (int p = n - 1; p >= 1; --p) {
    if (at(p).visited) return p;
  }
  return 0;
}

void OpenScreen::markAnchor(int n) {
  console().anchor = {area_.row + row(n) - 1, area_.col + col(n) - 1, cols(n)};
}

int OpenScreen::readKey() {
  for (;;) {
    int k = kb().get();
    kb().last = k;
    if (k == key::F(1) && !kb().alerted(k)) {
      if (!def_.help.empty()) showHelp(def_.help);
      continue;
    }
    return k;
  }
}

void OpenScreen::arrive(int n) {
  for (int i = 1; i <= fields(); ++i) {
    if (i != n) at(i).inVisit = false;
  }
  Field& f = at(n);
  if (f.inVisit) return;
  f.inVisit = true;
  f.visited = true;
  f.pos = 0;
  f.edited = false;
  switch (f.kind) {
    case Kind::Entry:
    case Kind::Choice:
      f.original = entryText(n);
      break;
    case Kind::TextBox: {
      const TextBox& t = std::get<TextBox>(*f.item);
      f.original.clear();
      for (int r = 0; r < t.rows; ++r) f.original += cellsText(t.row + r, t.col, t.cols);
      break;
    }
    case Kind::Repeat:
      f.bar = 0;
      break;  // the cell's visit starts in inputRepeat
    case Kind::Menu: {
      const Menu& m = std::get<Menu>(*f.item);
      if (m.choice.bound()) {
        for (std::size_t i = 0; i < m.items.size(); ++i) {
          if (clip(m.items[i].text) == clip(m.choice.text())) f.bar = static_cast<int>(i);
        }
      }
      break;
    }
    default:
      break;
  }
  if (f.kind == Kind::Choice) {
    std::string value = clip(f.original);
    f.bar = 0;
    for (std::size_t i = 0; i < f.texts.size() && !value.empty(); ++i) {
      if (clip(f.texts[i].text) == value) f.bar = static_cast<int>(i);
    }
  }
}

void OpenScreen::accept() {
  if (++kb().idle > Keyboard::kMaxAcceptsWithoutKey) {
    kb().idle = 0;
    throw AcceptLoop("ACCEPT went round " + std::to_string(Keyboard::kMaxAcceptsWithoutKey) +
                     " times without waiting for a key (field " + std::to_string(next_) + " of " +
                     std::to_string(fields()) + ")");
  }
  changed_ = false;
  if (fields_.empty()) {
    current_ = 0;
    return;
  }
  for (;;) {
    int n = std::clamp(next_, 1, fields());
    Field& f = at(n);
    current_ = n;

    if (f.kind == Kind::Pass) {
      for (Field& g : fields_) g.inVisit = false;
      f.visited = true;
      lastCompleted_ = n;
      int back = dir_ == Dir::Back ? previousVisited(n) : 0;
      if (back > 0) {
        next_ = back;
      } else {
        next_ = std::min(n + 1, fields());
        dir_ = Dir::Forward;
        if (pass_ && n == fields()) pass_ = false;
      }
      return;
    }

    if (pass_) {
      if (passStep(n)) {
        for (Field& g : fields_) g.inVisit = false;
        f.visited = true;
        lastCompleted_ = n;
        next_ = std::min(n + 1, fields());
        if (n == fields()) pass_ = false;
        return;
      }
      // A refused value stops the pass audibly; input waits there, the
      // cursor on the field (a keystroke field is no refusal).
      pass_ = false;
      if (f.kind != Kind::Keystroke) beep();
    }

    arrive(n);
    std::string before = f.kind == Kind::Repeat ? std::string() : entryContent(n);
    End end = End::Stay;
    switch (f.kind) {
      case Kind::Entry:
        end = inputEntry(n);
        break;
      case Kind::Pause:
        end = inputPause(n);
        break;
      case Kind::Choice:
        end = inputChoice(n);
        break;
      case Kind::TextBox:
        end = inputTextBox(n);
        break;
      case Kind::List:
        end = inputList(n);
        break;
      case Kind::Grid:
        end = inputGrid(n);
        break;
      case Kind::Repeat:
        end = inputRepeat(n);
        break;
      case Kind::Menu:
        end = inputMenu(n);
        break;
      case Kind::Keystroke:
        end = inputKeystroke(n);
        break;
      case Kind::Pass:
        break;
    }
    if (f.kind != Kind::Repeat && entryContent(n) != before) changed_ = true;

    switch (end) {
      case End::Complete:
        f.inVisit = false;
        lastCompleted_ = n;
        next_ = std::min(n + 1, fields());
        dir_ = Dir::Forward;
        markAnchor(n);
        return;
      case End::Stay:
      case End::Alert:
        next_ = n;
        markAnchor(n);
        return;
      case End::Back: {
        f.inVisit = false;
        markAnchor(n);
        int p = previousVisited(n);
        dir_ = Dir::Back;
        if (p <= 1) {
          if (at(1).kind == Kind::Pass) {
            next_ = 1;
            continue;  // field 1 completes at once and ends ACCEPT
          }
          current_ = 1;
          at(1).visited = true;
          next_ = 1;
          dir_ = Dir::Forward;
          return;
        }
        next_ = p;
        continue;
      }
    }
  }
}

// What ACCEPT compares to tell whether typing changed a field.
std::string OpenScreen::entryContent(int n) const {
  const Field& f = at(n);
  switch (f.kind) {
    case Kind::Entry:
    case Kind::Choice:
    case Kind::Repeat:
      return entryText(n);
    case Kind::TextBox: {
      const TextBox& t = std::get<TextBox>(*f.item);
      std::string s;
      for (int r = 0; r < t.rows; ++r) s += cellsText(t.row + r, t.col, t.cols);
      return s;
    }
    default:
      return {};
  }
}

bool OpenScreen::passStep(int n) {
  Field& f = at(n);
  switch (f.kind) {
    case Kind::Entry:
    case Kind::Repeat:
      return completeEntry(n);
    case Kind::Choice: {
      const Choice& c = std::get<Choice>(*f.item);
      if (!f.inVisit) {
        f.bar = f.texts.empty() ? -1 : 0;
        std::string value = clip(entryText(n));
        for (std::size_t i = 0; i < f.texts.size() && !value.empty(); ++i) {
          if (clip(f.texts[i].text) == value) f.bar = static_cast<int>(i);
        }
      }
      bool has = f.bar >= 0 && f.bar < static_cast<int>(f.texts.size());
      if (c.required && (!has || clip(f.texts[f.bar].text).empty())) return false;
      if (has) {
        takeText(c.var, fieldFormat(c.format, c.var), f.texts[f.bar].text);
        showField(f);
      }
      return true;
    }
    case Kind::TextBox:
      takeField(f);
      return true;
    case Kind::Menu:
      choose(n);
      return true;
    case Kind::Keystroke:
      return false;
    default:
      return true;  // pause, list, grid
  }
}

void OpenScreen::placeTextCursor(int row, int col) {
  console().setCursor({area_.row + row - 1, area_.col + col - 1, kb().insert});
}

// --- Entry and repeated entry -------------------------------------------

// The first character typed in a visit, before any key that edits or
// moves, replaces the whole text: always in an entry field, in a repeated
// one only where the format is not plain text.
bool OpenScreen::clearsOnType(int n) const {
  if (at(n).kind == Kind::Entry) return true;
  return entryFormat(n).kind != Format::Kind::Text || !entryVar(n).isText();
}

bool OpenScreen::completeEntry(int n) {
  Field& f = at(n);
  bool left = false, required = false;
  if (f.kind == Kind::Entry) {
    const Entry& e = std::get<Entry>(*f.item);
    left = e.left, required = e.required;
  } else {
    const Repeat& r = std::get<Repeat>(*f.item);
    left = r.left, required = r.required;
  }
  Var v = entryVar(n);
  if (!v.bound()) return true;
  Format fmt = entryFormat(n);
  std::string text = entryText(n);
  if (left) {
    std::string t = quarv::left(text);
    t.resize(text.size(), ' ');
    text = t;
  }
  if (required && blankOrZero(v, fmt, text)) return false;
  if (!takeText(v, fmt, text)) return false;
  setEntryText(n, formatVar(v, fmt));
  return true;
}

bool OpenScreen::editLine(std::string& text, int& pos, int k, bool caps) {
  int w = static_cast<int>(text.size());
  if (w == 0) return false;
  if (key::isCharacter(k)) {
    char ch = static_cast<char>(k);
    if (caps) ch = upper(std::string(1, ch))[0];
    if (kb().insert) {
      if (pos >= w || text.back() != ' ') {
        beep();
        return true;
      }
      text.insert(static_cast<std::size_t>(pos), 1, ch);
      text.pop_back();
    } else {
      if (pos >= w) {
        beep();
        return true;
      }
      text[pos] = ch;
    }
    ++pos;
    return true;
  }
  switch (k) {
    case key::Backspace:
      if (pos > 0) {
        text.erase(static_cast<std::size_t>(pos - 1), 1);
        text.push_back(' ');
        --pos;
      }
      return true;
    case key::Del:
      if (pos < w) {
        text.erase(static_cast<std::size_t>(pos), 1);
        text.push_back(' ');
      }
      return true;
    case key::Left:
      pos = std::max(std::min(pos, w) - 1, 0);
      return true;
    case key::Right:
      pos = std::min(pos + 1, w - 1);
      return true;
    case key::Home:
      pos = 0;
      return true;
    case key::End:
      pos = std::min(static_cast<int>(clip(text).size()), w);
      return true;
    case key::CtrlLeft:
      pos = wordStart(text, pos, -1);
      return true;
    case key::CtrlRight:
      pos = wordStart(text, pos, 1);
      return true;
    case key::CtrlEnd:
      for (int i = std::min(pos, w); i < w; ++i) text[i] = ' ';
      return true;
    case key::Ins:
      kb().insert = !kb().insert;
      return true;
    default:
      return false;
  }
}

OpenScreen::End OpenScreen::inputEntry(int n) {
  Field& f = at(n);
  const Entry& e = std::get<Entry>(*f.item);
  Cell0 c = entryCell(n);
  std::string text = entryText(n);
  for (;;) {
    placeTextCursor(c.row, c.col + std::min(f.pos, std::max(c.width - 1, 0)));
    int k = readKey();
    if (kb().alerted(k)) return End::Alert;
    switch (k) {
      case key::Enter:
      case key::Tab:
      case key::Down:
        if (completeEntry(n)) return End::Complete;
        beep();
        text = entryText(n);
        continue;
      case key::Up:
      case key::ShiftTab:
        return End::Back;
      case key::Esc:
        if (text != f.original) {
          text = f.original;
          setEntryText(n, text);
          f.pos = 0;
          continue;
        }
        return End::Back;
      default:
        if (!f.edited && key::isCharacter(k) && clearsOnType(n)) text.assign(text.size(), ' ');
        if (editLine(text, f.pos, k, e.caps)) {
          f.edited = true;
          setEntryText(n, text);
        }
    }
  }
}

OpenScreen::End OpenScreen::inputRepeat(int n) {
  Field& f = at(n);
  const Repeat& r = std::get<Repeat>(*f.item);
  int count = std::max(r.count > 0 ? r.count : r.down * r.across, 1);
  std::string cellStart;
  int cellIndex = 0;
  auto noteChange = [&] {
    if (cellIndex > 0 && entryText(n) != cellStart) changed_ = true;
  };
  for (;;) {
    int idx = std::clamp(static_cast<int>(r.index.number()), 1, count);
    r.index.set(idx);
    if (!f.inVisit || f.bar != idx) {
      f.inVisit = true;
      f.visited = true;
      f.bar = idx;
      f.original = entryText(n);
      f.pos = 0;
      f.edited = false;
    }
    if (cellIndex != idx) {
      cellIndex = idx;
      cellStart = entryText(n);
    }
    Cell0 c = entryCell(n);
    std::string text = entryText(n);
    placeTextCursor(c.row, c.col + std::min(f.pos, std::max(c.width - 1, 0)));
    int k = readKey();
    if (kb().alerted(k)) {
      noteChange();
      return End::Alert;
    }
    switch (k) {
      case key::Enter:
      case key::Down:
      case key::Tab:
        if (!completeEntry(n)) {
          beep();
          continue;
        }
        noteChange();
        f.inVisit = false;
        lastCompleted_ = n;
        if (idx < count) {
          r.index.set(idx + 1);
          return End::Stay;
        }
        return End::Complete;
      case key::Up:
      case key::ShiftTab:
        noteChange();
        cellIndex = 0;
        if (idx > 1) {
          r.index.set(idx - 1);
          continue;
        }
        return End::Back;
      case key::PgDn:
      case key::PgUp:
        noteChange();
        cellIndex = 0;
        r.index.set(std::clamp(idx + (k == key::PgDn ? 1 : -1) * std::max(r.down, 1), 1, count));
        continue;
      case key::Esc:
        if (text != f.original) {
          setEntryText(n, f.original);
          f.pos = 0;
          continue;
        }
        noteChange();
        return End::Back;
      default:
        if (!f.edited && key::isCharacter(k) && clearsOnType(n)) text.assign(text.size(), ' ');
        if (editLine(text, f.pos, k, r.caps)) {
          f.edited = true;
          setEntryText(n, text);
        }
    }
  }
}

// --- Text box -------------------------------------------------------------

OpenScreen::End OpenScreen::inputTextBox(int n) {
  Field& f = at(n);
  const TextBox& t = std::get<TextBox>(*f.item);
  InsertModeGuard mode(t.overwrite);
  int rows = std::max(t.rows, 1), cols = std::max(t.cols, 1);
  auto rowText = [&](int r) { return cellsText(t.row + r, t.col, cols); };
  for (;;) {
    f.pos = std::clamp(f.pos, 0, rows * cols - 1);
    int r = f.pos / cols, c = f.pos % cols;
    placeTextCursor(t.row + r, t.col + c);
    int k = readKey();
    if (kb().alerted(k)) return End::Alert;
    bool last = r == rows - 1;
    switch (k) {
      case key::Enter:
        if (last && c == 0) {
          takeField(f);
          return End::Complete;
        }
        f.pos = last ? r * cols : (r + 1) * cols;
        continue;
      case key::Down:
        if (last) {
          if (c == 0) {
            takeField(f);
            return End::Complete;
          }
          beep();
          f.pos = r * cols;
          continue;
        }
        f.pos += cols;
        continue;
      case key::Up:
        if (r == 0) {
          beep();
        } else {
          f.pos -= cols;
        }
        continue;
      case key::Tab:
        takeField(f);
        return End::Complete;
      case key::ShiftTab:
        return End::Back;
      case key::Esc: {
        std::string now;
        for (int i = 0; i < rows; ++i) now += rowText(i);
        if (now != f.original) {
          for (int i = 0; i < rows; ++i) {
            putText(t.row + i, t.col, std::string_view(f.original).substr(i * cols, cols), t.attr);
          }
          f.pos = 0;
          continue;
        }
        return End::Back;
      }
      case key::Left:
        f.pos = c > 0 ? f.pos - 1 : r > 0 ? f.pos - 1 : f.pos;
        continue;
      case key::Right:
        f.pos = f.pos + 1 < rows * cols ? f.pos + 1 : f.pos;
        continue;
      case key::Home:
        f.pos = r * cols;
        continue;
      case key::End:
        f.pos = r * cols + std::min(static_cast<int>(clip(rowText(r)).size()), cols - 1);
        continue;
      case key::CtrlHome:
        f.pos = 0;
        continue;
      case key::CtrlEnd:
        f.pos = (rows - 1) * cols;
        continue;
      case key::PgUp:
        f.pos = c;
        continue;
      case key::PgDn:
        f.pos = (rows - 1) * cols + c;
        continue;
      default: {
        std::string text = rowText(r);
        int p = c;
        if (!editLine(text, p, k, false)) continue;
        if (key::isCharacter(k) && !last) {
          std::string next = rowText(r + 1);
          if (int at = carryWord(text, next); at > 0) {
            putText(t.row + r, t.col, text, t.attr);
            putText(t.row + r + 1, t.col, next, t.attr);
            f.pos = p >= at ? (r + 1) * cols + (p - at) : r * cols + p;
            continue;
          }
        }
        putText(t.row + r, t.col, text, t.attr);
        f.pos = p >= cols && !last ? (r + 1) * cols : r * cols + std::min(p, cols - 1);
      }
    }
  }
}

// --- Pause and keystroke ----------------------------------------------------

OpenScreen::End OpenScreen::inputPause(int) {
  hideCursor();
  int k = readKey();
  if (kb().alerted(k)) return End::Alert;
  if (k == key::Esc || k == key::Up) return End::Back;
  changed_ = true;
  return End::Complete;
}

OpenScreen::End OpenScreen::inputKeystroke(int n) {
  int k = readKey();
  if (kb().alerted(k)) return End::Alert;
  if (k == key::Esc) return End::Back;
  const Keystroke& s = std::get<Keystroke>(*at(n).item);
  s.index.set(s.index.number() + 1);
  return End::Stay;
}

}  // namespace quarv
