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
  void mouseReport(const MouseReport& report) override {
    for (int k : kit.keystrokes(report)) appendKey(k);  // dropped when the queue is full
  }
};

KeyboardMouse gMouse;
Terminal* gReporting = nullptr;  // the terminal that reports to the kit

// The settings may not be readable yet; opening the data files says why
// soon after, and until then the mouse counts as wanted.
bool mouseWanted() {
  try {
    return settings().mouse;
  } catch (const SettingsError&) {
    return true;
  }
}

}  // namespace

int MICKEY_ON() {
  if (!mouseWanted()) return 1;
  Terminal* t = console().terminal();
  if (t == nullptr || !t->canReportMouse()) return 2;
  gMouse.kit = MouseKit();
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
}

void MICKEY_OFF() {
  if (gReporting && gReporting == console().terminal()) gReporting->reportMouse(nullptr);
  gReporting = nullptr;
}

}  // namespace quarv
