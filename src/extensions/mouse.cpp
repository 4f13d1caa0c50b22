#include "extensions/mouse.h"

namespace quarv {

// This version has no mouse driver: the program works by keyboard alone
// and says so at start-up.
int MICKEY_ON() { return 1; }
void MICKEY_SENSI(std::uint8_t, std::uint8_t) {}
void MICKEY_KEYS(std::int32_t, std::int32_t, std::int32_t) {}
void MICKEY_OFF() {}

}  // namespace quarv
