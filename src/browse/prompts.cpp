#include "browse/prompts.h"

#include <algorithm>
#include <array>
#include <string>

#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/values/display.h"
#include "services/values/keys.h"

namespace quarv {

void PAUSEMSG_(std::string_view text, std::uint8_t /*count*/) {
  // A framed window in the middle of the display, as wide as the text
  // needs (the frame and one blank on each side), so that the text stays
  // readable whatever lies under it. A text too long for the frame takes
  // a whole row of its own.
  std::string line(text.substr(0, std::min<std::size_t>(text.size(), kCols)));
  const int length = static_cast<int>(line.size());
  Screen notice{.rows = 1, .cols = kCols, .row = 12, .col = 1, .attr = 0x4F};
  if (length <= 76) {
    int width = std::max(length + 4, 24);
    notice =
        Screen{.rows = 3, .cols = width, .row = 12, .col = (kCols - width) / 2 + 1, .attr = 0x4F};
    notice.items.push_back(Box{.rows = 3, .cols = width});
  }
  notice.items.push_back(
      Label{.row = notice.rows == 3 ? 2 : 1, .col = (notice.cols - length) / 2 + 1, .text = line});
  OpenScreen scr(notice);
  hideCursor();
  ask();
}

void NORECS() { PAUSEMSG_("No Records Available!", 1); }

void EXTRAKEYS_(std::optional<int> accept, std::optional<int> reject, std::optional<int> escape) {
  // The key each position redirects now; 0 = none.
  static std::array<int, 3> redirected{};
  static constexpr std::array<int, 3> kTargets{key::CtrlEnter, key::CtrlEsc, key::Esc};
  const std::array<std::optional<int>, 3> given{accept, reject, escape};
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (!given[i]) continue;
    if (redirected[i] > 0) {
      alias(redirected[i], redirected[i]);
      redirected[i] = 0;
    }
    if (*given[i] != 0) {
      alias(*given[i], kTargets[i]);
      redirected[i] = *given[i];
    }
  }
}

}  // namespace quarv
