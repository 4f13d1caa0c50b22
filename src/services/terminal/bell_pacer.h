// Spacing of terminal bells. A terminal bell has no length, so beeps that
// come in a row would merge into one; the pacer rings them one after the
// other, each after the previous one's length; at most three wait at a
// time (the one sounding not counted, so that three beeps asked for are
// three bells whatever sounded before), so that a key held down cannot
// queue up a stream of bells.
#pragma once

#include <chrono>

namespace quarv {

class BellPacer {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr int kMaxInARow = 3;
  static constexpr std::chrono::milliseconds kShortest{60}, kLongest{1000};

  // A beep of this many hundredths of a second was asked for.
  void request(int hundredths);

  // Whether a bell is to be rung now; when it answers true, the bell
  // counts as rung.
  bool ringNow(Clock::time_point now);

  // When the next waiting bell is due; Clock::time_point::max() when none
  // waits.
  Clock::time_point nextDue() const;

  int waiting() const { return waiting_; }

 private:
  int waiting_ = 0;
  std::chrono::milliseconds gap_{0}, pendingGap_[kMaxInARow]{};
  Clock::time_point lastRing_{};
};

}  // namespace quarv
