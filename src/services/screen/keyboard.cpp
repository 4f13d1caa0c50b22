#include "services/screen/keyboard.h"

#include <algorithm>
#include <stdexcept>

#include "services/screen/console.h"
#include "services/terminal/terminal.h"

namespace quarv {

void Keyboard::reset() {
  queue_.clear();
  aliases_.clear();
  alerted_.reset();
  last = 0;
  insert = true;
  clickKey = key::Enter;
  idle = 0;
}

int Keyboard::get() {
  idle = 0;
  Console& con = console();
  // A wait that brings no key (a resize, a mouse report) is no key; what
  // the mouse queued meanwhile comes first.
  for (;;) {
    if (!queue_.empty()) {
      int k = queue_.front();
      queue_.pop_front();
      return translate(k);
    }
    if (!con.terminal()) throw std::logic_error("keyboard: no terminal attached");
    con.present();
    if (int k = con.terminal()->readKey(-1)) return translate(k);
  }
}

int Keyboard::pending() {
  idle = 0;
  auto firstKey = [this] {
    for (int k : queue_)
      if (!key::isPointer(k)) return translate(k);
    return 0;
  };
  Terminal* t = console().terminal();
  // Past what the pointer queued, up to the first key, as far as keys wait.
  for (int reads = 0; reads < kCapacity; ++reads) {
    if (int k = firstKey()) return k;
    const std::size_t before = queue_.size();
    int k = t ? t->readKey(0) : 0;
    if (k != 0) {
      queue_.push_back(k);  // behind what a mouse report queued
    } else if (queue_.size() == before) {
      return 0;  // nothing waits
    }
  }
  return firstKey();
}

void Keyboard::stuff(const std::vector<int>& codes) {
  queue_.clear();
  for (int k : codes) {
    if (static_cast<int>(queue_.size()) == kCapacity) break;
    queue_.push_back(k);
  }
}

bool Keyboard::append(int code) {
  if (static_cast<int>(queue_.size()) >= kCapacity) return false;
  queue_.push_back(code);
  return true;
}

void Keyboard::alias(int from, int to) {
  auto it = std::find_if(aliases_.begin(), aliases_.end(),
                         [from](const auto& a) { return a.first == from; });
  // Removing the old entry first leaves at most one per key, and makes aliasing a key to itself a
  // plain removal.
  if (it != aliases_.end()) aliases_.erase(it);
  if (from != to) aliases_.emplace_back(from, to);
}

int Keyboard::translate(int code) const {
  // One step only: with 1 to 2 and 2 to 3 both set, code 1 arrives as 2.
  for (const auto& [from, to] : aliases_) {
    if (from == code) return to;
  }
  return code;
}

void Keyboard::alert(int first, int last) {
  // The bounds matter because operator[] of a bitset does not check its index; a range with first
  // above last marks nothing.
  for (int k = std::max(first, 0); k <= last && k < kMaxCode; ++k) alerted_[k] = true;
}

namespace {
int askFor(bool wheelScrolls) {
  Keyboard& kb = console().keyboard();
  for (;;) {
    int k = kb.get();
    if (wheelScrolls && key::isWheel(k)) k = k == key::WheelUp ? key::Up : key::Down;
    if (key::isPointer(k)) continue;  // nothing here to point at
    kb.last = k;
    return k;
  }
}
}  // namespace

int ask() { return askFor(false); }
int askScrolling() { return askFor(true); }

int lastKey() { return console().keyboard().last; }
void setLastKey(int code) { console().keyboard().last = code; }
int pendingKey() { return console().keyboard().pending(); }
void alias(int from, int to) { console().keyboard().alias(from, to); }
void clearAlerts() { console().keyboard().clearAlerts(); }
void alert(int code) { console().keyboard().alert(code, code); }
void alert(int first, int last) { console().keyboard().alert(first, last); }
bool isAlerted(int code) { return console().keyboard().alerted(code); }
void stuffKeys(const std::vector<int>& codes) { console().keyboard().stuff(codes); }
bool appendKey(int code) { return console().keyboard().append(code); }
void flushKeys() { console().keyboard().flush(); }
bool insertMode() { return console().keyboard().insert; }
void setInsertMode(bool insert) { console().keyboard().insert = insert; }

}  // namespace quarv
