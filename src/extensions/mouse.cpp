#include "extensions/mouse.h"

#include "extensions/bios_keys.h"
#include "extensions/mouse_kit.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/settings/settings.h"
#include "services/terminal/terminal.h"

namespace quarv {
namespace {

// The kit between the terminal and the keyboard queue.
class KeyboardMouse final : public MouseSink {
 public:
  MouseKit kit;
  Terminal* terminal = nullptr;
  void mouseReport(const MouseReport& report) override {
    MouseReport r = report;
    if (kit.pointing() && terminal) {
      // The cell of the screen, which a larger terminal centres.
      r.row -= terminal->screenTop();
      r.col -= terminal->screenLeft();
    }
    for (int k : kit.keystrokes(r)) appendKey(k);  // dropped when the queue is full
  }
};

KeyboardMouse gMouse;
Terminal* gReporting = nullptr;  // the terminal that reports to the kit

}  // namespace

int MICKEY_ON() {
  // The settings may not be readable yet: until then the keystroke kit.
  const Settings::Mouse mode = settingsOrDefaults().mouse;
  if (mode == Settings::Mouse::Off) return 1;
  Terminal* t = console().terminal();
  if (t == nullptr || !t->canReportMouse()) return 2;
  gMouse.kit = MouseKit();
  gMouse.kit.pointAndClick(mode == Settings::Mouse::Point);
  gMouse.terminal = t;
  t->reportMouse(&gMouse);
  gReporting = t;
  return 0;
}

void MICKEY_SENSI(std::uint8_t horizontal, std::uint8_t vertical) {
  gMouse.kit.setSensitivity(horizontal, vertical);
}

void MICKEY_KEYS(std::int32_t left, std::int32_t both, std::int32_t right) {
  auto code = [](std::int32_t word) { return keyOfBiosWord(std::uint16_t(word & 0xFFFF)); };
  gMouse.kit.setKeys(code(left), code(both), code(right));
  // What a click gives where it points.
  console().keyboard().clickKey = code(left);
}

void MICKEY_OFF() {
  if (gReporting && gReporting == console().terminal()) gReporting->reportMouse(nullptr);
  gReporting = nullptr;
  gMouse.terminal = nullptr;
}

}  // namespace quarv
