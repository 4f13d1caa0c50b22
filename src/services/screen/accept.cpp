// ACCEPT: which field takes input, the one input loop that hands keys to
// it, how input moves between fields, and the completion pass. What each
// kind of field does with a key is in fields/ (field.h).
#include <algorithm>
#include <string>

#include "services/screen/dialogs.h"
#include "services/screen/field.h"
#include "services/screen/open_screen.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

Keyboard& kb() { return console().keyboard(); }

}  // namespace

void OpenScreen::select(int field) {
  if (current_ >= 1 && current_ <= fields()) at(current_).inVisit = false;
  next_ = std::clamp(field, 1, std::max(fields(), 1));
  dir_ = Dir::Forward;
}

void OpenScreen::select() {
  pass_ = true;
  passTo_ = pointTo_ = 0;
  dir_ = Dir::Forward;
  kb().last = 0;
}

int OpenScreen::choice() const { return surface_->choice; }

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
    if (key::isPointer(k)) return k;  // the last key stays until it gives one
    kb().last = k;
    if (k == key::F(1) && !kb().alerted(k)) {
      if (!def_.help.empty()) showHelp(def_.help);
      continue;
    }
    return k;
  }
}

void OpenScreen::accept() {
  refuseSpinning();
  changed_ = false;
  if (fields_.empty()) {
    current_ = 0;
    return;
  }
  for (;;) {
    const int n = std::clamp(next_, 1, fields());
    current_ = n;
    if (passTo_ && (!pass_ || n >= passTo_)) {
      // A pass towards a field pointed at ends there, or where the
      // procedure sent input past it.
      pointTo_ = pass_ && n == passTo_ ? n : 0;
      pass_ = false;
      passTo_ = 0;
    }
    if (at(n).passThrough()) {
      passOver(n);
      return;
    }
    if (pass_ && passOn(n)) return;
    arrive(n);
    if (settle(n, takeInput(n))) return;
  }
}

// A procedure whose loop around ACCEPT never comes to a field that waits
// would spin for ever; it fails at once instead.
void OpenScreen::refuseSpinning() {
  if (++kb().idle > Keyboard::kMaxAcceptsWithoutKey) {
    kb().idle = 0;
    throw AcceptLoop("ACCEPT went round " + std::to_string(Keyboard::kMaxAcceptsWithoutKey) +
                     " times without waiting for a key (field " + std::to_string(next_) + " of " +
                     std::to_string(fields()) + ")");
  }
}

// A pass-through field completes at once in the direction of travel.
void OpenScreen::passOver(int n) {
  for (auto& g : fields_) g->inVisit = false;
  at(n).visited = true;
  int back = dir_ == Dir::Back ? previousVisited(n) : 0;
  if (back > 0) {
    next_ = back;
  } else {
    next_ = std::min(n + 1, fields());
    dir_ = Dir::Forward;
    if (pass_ && n == fields()) pass_ = false;
  }
}

// A completion pass completes field n without a key; false when it stops
// there (audibly, unless the field waits for its key by nature).
bool OpenScreen::passOn(int n) {
  Field& f = at(n);
  if (f.passStep(*surface_)) {
    for (auto& g : fields_) g->inVisit = false;
    f.visited = true;
    next_ = std::min(n + 1, fields());
    if (n == fields()) pass_ = false;
    return true;
  }
  pass_ = false;
  passTo_ = 0;
  if (f.refusesInPass()) beep();
  return false;
}

void OpenScreen::arrive(int n) {
  for (int i = 1; i <= fields(); ++i) {
    if (i != n) at(i).inVisit = false;
  }
  Field& f = at(n);
  if (f.inVisit) return;
  f.inVisit = true;
  f.visited = true;
  f.arrive(*surface_);
}

// The one input loop: keys go to the field one at a time until it says
// what happened; an alerted key ends input at once.
Outcome OpenScreen::takeInput(int n) {
  Field& f = at(n);
  Surface& s = *surface_;
  s.changed = false;
  const std::string before = f.content(s);
  // One key to the field; an alerted key ends input at once.
  auto give = [&](int k) {
    if (kb().alerted(k)) {
      f.alerted(s);
      return Outcome::End;
    }
    return f.key(s, k);
  };
  Outcome end = f.start(s);
  if (pointTo_ == n) {
    // Input came here for a click: it acts now.
    pointTo_ = 0;
    if (end == Outcome::Wait && f.point(s, pointSpot_) && kb().clickKey != 0)
      end = give(kb().last = kb().clickKey);
  }
  while (end == Outcome::Wait) {
    f.placeCursor(s);
    int k = readKey();
    if (key::isPointer(k)) {
      k = pointer(n, k);
      if (pointTo_ != 0) break;  // at another field: settle() takes input there
      if (k == 0) continue;
      kb().last = k;
    }
    end = give(k);
  }
  f.finish(s);
  if (s.changed || f.content(s) != before) changed_ = true;
  return end;
}

int OpenScreen::hit(int row, int col, int& spot) const {
  const int r = row - area_.row + 1, c = col - area_.col + 1;
  if (!Rect{1, 1, area_.rows, area_.cols}.contains(r, c)) return 0;
  for (int i = 1; i <= fields(); ++i) {
    if ((spot = at(i).spotAt(*surface_, r, c)) > 0) return i;
  }
  return 0;
}

int OpenScreen::pointer(int n, int code) {
  if (key::isWheel(code)) return at(n).wheelKey(code == key::WheelUp);
  int spot = 0;
  const int m = hit(key::pointRow(code), key::pointCol(code), spot);
  if (m == 0) return 0;
  if (m != n) {
    if (m < n && !at(m).visited) return 0;  // back only where input has been
    pointTo_ = m;
    pointSpot_ = spot;
    return 0;
  }
  return at(n).point(*surface_, spot) ? kb().clickKey : 0;
}

// Where input goes after it ended at field n; true when ACCEPT returns.
bool OpenScreen::settle(int n, Outcome end) {
  Field& f = at(n);
  markAnchor(n);
  if (pointTo_ != 0 && pointTo_ != n) {
    // A click at another field: forward, this one completes in a pass that
    // goes on up to it; back, input goes there at once.
    f.inVisit = false;
    dir_ = Dir::Forward;
    if (pointTo_ > n) {
      passTo_ = pointTo_;
      pointTo_ = 0;
      pass_ = true;
      kb().last = 0;
      next_ = n;
    } else {
      next_ = pointTo_;
    }
    return false;
  }
  switch (end) {
    case Outcome::Complete:
      f.inVisit = false;
      next_ = std::min(n + 1, fields());
      dir_ = Dir::Forward;
      return true;
    case Outcome::Wait:
    case Outcome::End:
      next_ = n;
      return true;
    case Outcome::Back:
      break;
  }
  // Back to the nearest field before that has taken input; at field 1 (or
  // with none before) ACCEPT ends there, unless field 1 is a pass-through
  // field, which completes at once and ends it.
  f.inVisit = false;
  int p = previousVisited(n);
  dir_ = Dir::Back;
  if (p <= 1) {
    next_ = 1;
    if (at(1).passThrough()) return false;
    current_ = 1;
    at(1).visited = true;
    dir_ = Dir::Forward;
    return true;
  }
  next_ = p;
  return false;
}

}  // namespace quarv
