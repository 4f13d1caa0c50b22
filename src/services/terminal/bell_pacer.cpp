/*
 * Holds requested beep lengths in a short queue; the caller must ask ringNow() again once
 * nextDue() has come.
 */
#include "services/terminal/bell_pacer.h"

#include <algorithm>

namespace quarv {

void BellPacer::request(int hundredths) {
  if (waiting_ >= kMaxInARow) return;
  auto length = std::clamp(std::chrono::milliseconds(hundredths * 10), kShortest, kLongest);
  pendingGap_[waiting_++] = length;
}

bool BellPacer::ringNow(Clock::time_point now) {
  if (waiting_ == 0 || now < nextDue()) return false;
  // The length of the bell rung now delays its successor: after a 500 ms beep, nextDue() lies 500
  // ms ahead.
  gap_ = pendingGap_[0];
  std::copy(pendingGap_ + 1, pendingGap_ + waiting_, pendingGap_);
  --waiting_;
  lastRing_ = now;
  return true;
}

BellPacer::Clock::time_point BellPacer::nextDue() const {
  if (waiting_ == 0) return Clock::time_point::max();
  if (lastRing_ == Clock::time_point{}) return Clock::time_point{};
  return lastRing_ + gap_;
}

}  // namespace quarv
