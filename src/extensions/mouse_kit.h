// The mouse kit's working: turns mouse reports into keystrokes, as a PC
// mouse driver's keystroke kit did.
//
// Motion. The pointer's motion is counted as a PC mouse driver counts it
// in text mode: one cell counts 8 horizontally and 16 vertically. Motion
// of (sensitivity + 1) counts along an axis gives one cursor key in that
// direction; smaller motion accumulates, and motion back takes it away.
//
// Clicks. A click is a press and the release of every button pressed
// since: the left button alone gives the left keystroke, the right alone
// the right one, the middle button or left and right together the second
// keystroke. It is given once, at the release. The wheel gives nothing.
//
// Pointing (pointAndClick(true), the settings' mouse = point). A press of
// the left button gives the pointer code of its cell (key::point; the
// report's cell is then one of the screen, 1 .. 25 and 1 .. 80, and a
// press outside it gives nothing), its release nothing; the screen engine
// acts where it points. The wheel gives key::WheelUp and key::WheelDown.
// Motion gives nothing. The right and the middle button click as above,
// without the left one: its press has already acted.
#pragma once

#include <cstdint>
#include <vector>

namespace quarv {

struct MouseReport;  // services/terminal/mouse_report.h

inline constexpr int kCountsPerCol = 8, kCountsPerRow = 16;

class MouseKit {
 public:
  MouseKit();

  void pointAndClick(bool on) { pointing_ = on; }
  bool pointing() const { return pointing_; }
  void setSensitivity(std::uint8_t horizontal, std::uint8_t vertical);
  // Key codes (services/values/keys.h); 0 gives nothing.
  void setKeys(int left, int both, int right);

  // The keystrokes this report gives, in order.
  std::vector<int> keystrokes(const MouseReport& report);

 private:
  struct Axis {
    int perKey = 65;
    int counts = 0;
    // Keys for the counts gathered: negative ones give `back`.
    void move(int by, int back, int forth, std::vector<int>& out);
  };
  void follow(const MouseReport& report, std::vector<int>& out);
  int clickKey() const;

  bool pointing_ = false;
  Axis across_, down_;
  int leftKey_ = 0, bothKey_ = 0, rightKey_ = 0;
  bool placed_ = false;  // the pointer's last cell is known
  int col_ = 0, row_ = 0;
  unsigned held_ = 0;     // buttons now held (bit per button)
  unsigned clicked_ = 0;  // buttons pressed since all were up
};

}  // namespace quarv
