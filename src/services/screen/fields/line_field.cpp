/*
 * Carries one line of text between a variable, the screen and the keyboard. text() and setText()
 * hide where the line is kept: in the screen cells themselves or, when masked, in hidden_ with
 * only stars on the screen. beginVisit() has to run before the keys of a visit, since restore()
 * and edit() rely on the state it resets. edit() lets editLine() change a copy of the line and
 * writes it back; complete() and take() move the line into the variable.
 */
#include "services/screen/fields/line_field.h"

#include <string.h>

#include <algorithm>

#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

Keyboard& kb() { return console().keyboard(); }

// Backwards it skips blanks, then the word: in "ab cd" position 3 goes to 0. Forwards it skips the
// word, then blanks: 0 goes to 3, and with no further word it stops on the last column. The line
// must not be empty.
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

}  // namespace

void LineField::wipe() {
  for (std::string* s : {&hidden_, &original_}) {
    // clear() alone would leave the characters in memory, and a plain memset could be optimized
    // away.
    explicit_bzero(s->data(), s->size());
    s->clear();
  }
}

std::string LineField::text(const Surface& s) const {
  At c = cell();
  if (masked()) {
    std::string h = hidden_;
    // hidden_ can be shorter than the field, for instance after wipe(); editing needs the full
    // width.
    h.resize(static_cast<std::size_t>(c.width), ' ');
    return h;
  }
  return s.cells(c.row, c.col, c.width);
}

void LineField::setText(Surface& s, const std::string& text) {
  At c = cell();
  if (masked()) {
    hidden_ = text;
    std::string stars(clip(text).size(), '*');
    stars.resize(text.size(), ' ');
    s.put(c.row, c.col, stars, attr());
  } else {
    s.put(c.row, c.col, text, attr());
  }
}

void LineField::take(Surface& s) {
  Var v = var();
  if (v.bound()) takeText(v, format(), text(s));
}

void LineField::erase(Surface& s) {
  setText(s, std::string(static_cast<std::size_t>(std::max(cell().width, 0)), ' '));
}

bool LineField::complete(Surface& s, bool left, bool required) {
  Var v = var();
  if (!v.bound()) return true;
  Format fmt = format();
  std::string t = text(s);
  if (left) {
    std::string l = quarv::left(t);
    // The length is restored so that the line keeps its full width.
    l.resize(t.size(), ' ');
    t = l;
  }
  // Tested before takeText(), so that a refused blank or zero leaves the variable as it was.
  if (required && blankOrZero(v, fmt, t)) return false;
  if (!takeText(v, fmt, t)) return false;
  // The line is written again from the variable, so it shows the value as the format gives it.
  setText(s, formatVar(v, fmt));
  return true;
}

void LineField::cursorInText(Surface& s) const {
  At c = cell();
  // pos_ can stand one past the last column after typing there; the cursor then stays on the last
  // cell.
  s.cursorAt(c.row, c.col + std::min(pos_, std::max(c.width - 1, 0)));
}

void LineField::cursorTo(const Surface& s, int column) {
  // Columns count from 1 and pos_ from 0: with "abc" on the line, column 2 gives 1 and column 9
  // gives 3, just after the text.
  pos_ = std::min(column - 1, static_cast<int>(clip(text(s)).size()));
  edited_ = true;
}

void LineField::beginVisit(Surface& s) {
  original_ = text(s);
  pos_ = 0;
  edited_ = false;
}

bool LineField::restore(Surface& s) {
  if (text(s) == original_) return false;
  setText(s, original_);
  pos_ = 0;
  return true;
}

void LineField::edit(Surface& s, int k, bool caps, bool firstReplaces) {
  std::string t = text(s);
  if (firstReplaces && !edited_ && key::isCharacter(k)) t.assign(t.size(), ' ');
  // A key that editLine() does not know leaves edited_ alone, so the next character can still
  // replace the text.
  if (editLine(t, pos_, k, caps)) {
    edited_ = true;
    setText(s, t);
  }
}

// The text keeps its length: an insertion drops the last character and a deletion adds a blank at
// the end. pos runs from 0 to the width, where it stands after the last column is filled.
bool editLine(std::string& text, int& pos, int k, bool caps) {
  int w = static_cast<int>(text.size());
  if (w == 0) return false;
  if (key::isCharacter(k)) {
    char ch = static_cast<char>(k);
    if (caps) ch = upper(std::string(1, ch))[0];
    if (kb().insert) {
      // Inserting needs a blank in the last column, since that one is dropped: "abc " with x at 1
      // becomes "axbc", and the next insertion beeps.
      if (pos >= w || text.back() != ' ') {
        beep();
        // The key was handled although nothing changed, hence true.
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

}  // namespace quarv
