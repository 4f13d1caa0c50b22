// The terminal seam. The screen layer owns a 25 by 80 grid of code page
// 437 cells (services/values/display.h) and hands whole frames to a Terminal; a Terminal draws them
// and turns what the user types into the key codes of services/values.
//
// Two terminals exist: the real one (a terminal library over the tty) and
// the headless one of the tests, whose keys come from a script.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "services/terminal/mouse_report.h"
#include "services/values/display.h"

namespace quarv {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Show this frame. Only the cells that differ from what the terminal
  // already shows are written.
  virtual void present(const Frame& frame, const Cursor& cursor) = 0;

  // Wait up to timeoutMs milliseconds (negative: without limit) for one key
  // press; 0 when none came. A timeout of 0 waits not at all but still
  // takes a key typed since the last read, at the latest a millisecond
  // after it was typed (the pending-key test of long work relies on it;
  // a terminal need not look at its line more often). Characters are their code page 437 codes
  // (32 .. 255), other keys the named key codes.
  virtual int readKey(int timeoutMs) = 0;

  // A tone of hz hertz for hundredths/100 seconds.
  virtual void beep(int hz, int hundredths) = 0;

  // Leave the last frame shown when the terminal is put back at the end,
  // for the program that started this one to draw over.
  virtual void keepLastFrame(bool) {}

  // Whether the terminal's description says that it reports the mouse.
  virtual bool canReportMouse() const { return false; }
  // The terminal's rows and columns before the screen's first ones (a
  // larger terminal centres the screen): a mouse report's cell less these
  // is the cell of the screen.
  virtual int screenTop() const { return 0; }
  virtual int screenLeft() const { return 0; }
  // Mouse reporting on (reports go to sink) or off (nullptr). While it is
  // on, a read that meets a report hands it to the sink and answers 0, so
  // that keys the sink queued are taken before any typed later.
  virtual void reportMouse(MouseSink*) {}
};

}  // namespace quarv
