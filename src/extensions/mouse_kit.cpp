/*
 * Keeps pointer and button state between reports and answers each report with zero or more key
 * codes. Without pointing, every report first passes through follow(), whose two axis counters
 * give cursor keys; with pointing, wheel and left-button reports are answered early. The other
 * button reports gather in held_ and clicked_ until a release gives the click key.
 */
#include "extensions/mouse_kit.h"

#include "services/terminal/mouse_report.h"
#include "services/values/display.h"
#include "services/values/keys.h"

namespace quarv {

namespace {
constexpr unsigned kLeft = 1, kMiddle = 2, kRight = 4;
}

MouseKit::MouseKit() {
  setSensitivity(64, 64);
  setKeys(key::Enter, key::CtrlEnter, key::Esc);
}

void MouseKit::setSensitivity(std::uint8_t horizontal, std::uint8_t vertical) {
  // Adding 1 keeps perKey within 1 to 256, so the loops in move() end even for sensitivity 0;
  // counts gathered so far are dropped.
  across_ = {horizontal + 1, 0};
  down_ = {vertical + 1, 0};
}

void MouseKit::setKeys(int left, int both, int right) {
  leftKey_ = left;
  bothKey_ = both;
  rightKey_ = right;
}

void MouseKit::Axis::move(int by, int back, int forth, std::vector<int>& out) {
  counts += by;
  // With perKey 65, nine columns to the right make 72 counts: one Right, and 7 stay for later.
  while (counts >= perKey) {
    counts -= perKey;
    out.push_back(forth);
  }
  while (counts <= -perKey) {
    counts += perKey;
    out.push_back(back);
  }
}

void MouseKit::follow(const MouseReport& r, std::vector<int>& out) {
  if (r.col < 1 || r.row < 1) return;  // no position told
  // The first known position only sets the starting point, since there is no distance to count
  // yet.
  if (placed_) {
    across_.move((r.col - col_) * kCountsPerCol, key::Left, key::Right, out);
    down_.move((r.row - row_) * kCountsPerRow, key::Up, key::Down, out);
  }
  placed_ = true;
  col_ = r.col;
  row_ = r.row;
}

int MouseKit::clickKey() const {
  if ((clicked_ & kMiddle) || (clicked_ & (kLeft | kRight)) == (kLeft | kRight)) return bothKey_;
  if (clicked_ & kLeft) return leftKey_;
  if (clicked_ & kRight) return rightKey_;
  return 0;
}

std::vector<int> MouseKit::keystrokes(const MouseReport& r) {
  std::vector<int> out;
  if (pointing_) {
    if (r.action == MouseReport::Wheel && (r.button == 0 || r.button == 1)) {
      out.push_back(r.button == 0 ? key::WheelUp : key::WheelDown);
      return out;
    }
    if (r.action == MouseReport::Motion || r.action == MouseReport::Wheel) return out;
    if (r.button == 0) {
      if (r.action == MouseReport::Press && r.row >= 1 && r.row <= kRows && r.col >= 1 &&
          r.col <= kCols)
        out.push_back(key::point(r.row, r.col));
      return out;
    }
  } else {
    follow(r, out);
  }
  const unsigned bit = r.button >= 0 && r.button <= 2 ? 1u << r.button : 0;
  switch (r.action) {
    case MouseReport::Press:
      held_ |= bit;
      clicked_ |= bit;
      break;
    case MouseReport::Release:
      // A release that does not tell its button releases them all.
      held_ &= bit ? ~bit : 0u;
      // Left and right pressed, then left released: held_ is 4, no key yet. Releasing right makes
      // it 0, and clicked_ 5 gives bothKey_.
      if (held_ == 0) {
        if (int k = clickKey()) out.push_back(k);
        clicked_ = 0;
      }
      break;
    case MouseReport::Motion:
    case MouseReport::Wheel:
      break;
  }
  return out;
}

}  // namespace quarv
