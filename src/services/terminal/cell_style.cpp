#include "services/terminal/cell_style.h"

namespace quarv {
namespace {
// PC colour order (blue 1, red 4) against ANSI order (red 1, blue 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

CellStyle cellStyle(std::uint8_t attribute, int colours) {
  CellStyle s;
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  const bool bright = fg & 0x08;
  s.blink = attribute & 0x80;
  if (colours >= 8) {
    s.fg = kAnsi[fg & 7] + (bright && colours >= 16 ? 8 : 0);
    s.bold = bright && colours < 16;
    s.bg = kAnsi[bg];
    return s;
  }
  // Without colours: a light background shows reversed, a light-grey or
  // bright foreground as bold; black on black stays blank.
  s.fg = s.bg = -1;
  s.reverse = bg >= 7 || (bg != 0 && fg == 0);
  s.bold = bright;
  return s;
}

}  // namespace quarv
