// The mouse kit: turns mouse movement and clicks into keystrokes in the
// keyboard queue. MICKEY_ON answers 0 when a mouse is in use, 1 when no
// mouse driver is installed, 2 when the driver finds no mouse.
#pragma once

#include <cstdint>

namespace quarv {

int MICKEY_ON();
void MICKEY_SENSI(std::uint8_t horizontal, std::uint8_t vertical);
void MICKEY_KEYS(std::int32_t left, std::int32_t both, std::int32_t right);
void MICKEY_OFF();

}  // namespace quarv
