// The keyboard of the services layer: one input queue that every key goes
// through on its way from the Terminal to a procedure, with the key
// aliases, the alerted keys, the last key and the typing mode.
//
//   queue     holds up to 15 waiting keys: keys stuffed by a procedure
//             (stuffKeys, as PUTKBD does), keys appended by the mouse
//             (appendKey) and a key the pending test took from the
//             terminal. When it is empty a read waits on the terminal,
//             after the display has presented the current frame.
//   aliases   alias(a, b) makes every later press of a arrive as b, until
//             alias(a, a) undoes it. Aliases apply when a key leaves the
//             queue, so stuffed keys are aliased as typed ones are.
//   alerted   keys that end ACCEPT at once (services/screen/open_screen.h).
//   last key  the key that ended the last ACCEPT or ASK; setLastKey(0)
//             forgets it (CLRKCD).
//   insert    typing inserts (true, the default) or overwrites; Ins in an
//             entry field or text box toggles it.
//   pointer   the codes of the mouse's point-and-click (services/values/
//             keys.h: key::point, key::WheelUp ...) go through the queue
//             too, in their order among the keys. ACCEPT takes them (open_
//             screen.h); ASK and the pending test pass over them, since
//             they are no key presses: ASK drops them, pending() tells the
//             first key behind them. clickKey is the key a click gives at
//             what it points at (the mouse kit's key for the left button).
//   idle      the ACCEPTs since a key was last waited for or looked at
//             (get, pending). ACCEPT refuses to go round more than
//             kMaxAcceptsWithoutKey times without one (open_screen.h): a
//             procedure whose loop never comes to a field that waits would
//             otherwise spin without end.
//
// Key codes are those of services/values/keys.h: 32 .. 255 are typed code
// page 437 characters.
#pragma once

#include <bitset>
#include <deque>
#include <vector>

#include "services/values/keys.h"

namespace quarv {

// Wait for one key press (ASK); the key becomes the last key. F1 is a key
// like any other here (only ACCEPT shows help).
int ask();
// ASK where the wheel scrolls (the viewer): a turn of it gives Up or Down.
int askScrolling();
int lastKey();
void setLastKey(int code);
// The key waiting to be read, without taking it; 0 when none.
int pendingKey();

void alias(int from, int to);

void clearAlerts();
void alert(int code);
void alert(int first, int last);
bool isAlerted(int code);

// Replace the waiting keys with these (at most 15 are kept).
void stuffKeys(const std::vector<int>& codes);
// Add one key behind the waiting ones; false (dropped) when 15 wait.
bool appendKey(int code);
// Drop every waiting key.
void flushKeys();

bool insertMode();
void setInsertMode(bool insert);

class Keyboard {
 public:
  static constexpr int kCapacity = 15;
  static constexpr int kMaxCode = 4096;
  // Far more than any completion pass needs (one ACCEPT per field).
  static constexpr int kMaxAcceptsWithoutKey = 1000;

  // The next key, aliased: a waiting one, else one read from the terminal
  // after presenting the frame. It does not change the last key.
  int get();
  int pending();
  void stuff(const std::vector<int>& codes);
  bool append(int code);
  void flush() { queue_.clear(); }

  void alias(int from, int to);
  int translate(int code) const;

  void clearAlerts() { alerted_.reset(); }
  void alert(int first, int last);
  bool alerted(int code) const { return code >= 0 && code < kMaxCode && alerted_[code]; }

  int last = 0;
  bool insert = true;
  int clickKey = key::Enter;
  int idle = 0;

  void reset();

 private:
  std::deque<int> queue_;
  std::vector<std::pair<int, int>> aliases_;
  std::bitset<kMaxCode> alerted_;
};

}  // namespace quarv
