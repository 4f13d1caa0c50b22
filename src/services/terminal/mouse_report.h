// Mouse reports: what a terminal sends when it reports the mouse, as the
// key decoder reads it, and the sink that a terminal hands them to.
//
// Forms read (both switched on together; a terminal answers in the newest
// it knows):
//   SGR     ESC [ < b ; col ; row M   press or motion   (mode 1006)
//           ESC [ < b ; col ; row m   release
//   X10     ESC [ M b col row         three bytes, each value + 32
// In b, the low two bits are the button (0 left, 1 middle, 2 right; 3 in
// the X10 form: a release, button not told), 32 marks motion and 64 the
// wheel; 4, 8 and 16 are Shift, Alt and Ctrl, which change nothing here.
#pragma once

namespace quarv {

struct MouseReport {
  enum Action { Press, Release, Motion, Wheel };
  Action action = Press;
  int button = 0;  // 0 left, 1 middle, 2 right; -1 not told (X10 release, motion without a button)
  int col = 0;     // cell of the pointer on the terminal, from 1
  int row = 0;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// Where a terminal sends the mouse reports while it reports the mouse.
class MouseSink {
 public:
  virtual ~MouseSink() = default;
  virtual void mouseReport(const MouseReport& report) = 0;
};

}  // namespace quarv
