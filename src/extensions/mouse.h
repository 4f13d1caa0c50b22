// The mouse kit: turns mouse movement and clicks into keystrokes in the
// keyboard queue, so that every screen reacts to the mouse as to typed
// keys (extensions/mouse_kit.h says how). It works on the terminal's
// mouse reports.
//
// MICKEY_ON answers 0 when the mouse is in use (64 counts a cursor key on
// both axes, Enter, Ctrl-Enter and Esc for the left, both or middle, and
// right button; with the settings' mouse = point the left button points
// and clicks and the wheel scrolls instead, mouse_kit.h), 1 when the
// settings switch the mouse off (no mouse
// driver: the terminal is asked for no mouse reports), 2 when the
// terminal's description says that it cannot report the mouse. With 1 or
// 2 the kit does nothing further. Keystrokes go behind the waiting keys
// and are dropped when the queue is full. MICKEY_OFF switches the
// terminal's mouse reporting off.
#pragma once

#include <cstdint>

namespace quarv {

int MICKEY_ON();
void MICKEY_SENSI(std::uint8_t horizontal, std::uint8_t vertical);
// PC keystroke words (0x1C0D Enter); the low 16 bits count.
void MICKEY_KEYS(std::int32_t left, std::int32_t both, std::int32_t right);
void MICKEY_OFF();

}  // namespace quarv
