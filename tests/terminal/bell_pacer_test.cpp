#include "services/terminal/bell_pacer.h"

#include <gtest/gtest.h>

namespace quarv {
namespace {

using namespace std::chrono_literals;
using T = BellPacer::Clock::time_point;

// Counts the bells a pacer rings when asked every millisecond up to end.
int bellsUntil(BellPacer& p, T start, std::chrono::milliseconds end) {
  int rung = 0;
  for (auto t = 0ms; t <= end; t += 1ms)
    if (p.ringNow(start + t)) ++rung;
  return rung;
}

TEST(BellPacer, ThreeBeepsInARowRingOneAfterTheOther) {
  BellPacer p;
  T start = BellPacer::Clock::now();
  for (int i = 0; i < 3; ++i) p.request(16);
  EXPECT_TRUE(p.ringNow(start));
  EXPECT_FALSE(p.ringNow(start + 100ms));  // the first still sounds
  EXPECT_TRUE(p.ringNow(start + 160ms));
  EXPECT_EQ(p.nextDue(), start + 320ms);
  EXPECT_TRUE(p.ringNow(start + 320ms));
  EXPECT_EQ(p.nextDue(), T::max());
}

TEST(BellPacer, AFloodOfBeepsRingsAtMostThree) {
  BellPacer p;
  T start = BellPacer::Clock::now();
  for (int i = 0; i < 50; ++i) p.request(16);
  EXPECT_EQ(p.waiting(), 3);
  EXPECT_EQ(bellsUntil(p, start, 2000ms), 3);
  // The backend rings the first at once and asks again: three wait
  // behind the one that sounds.
  BellPacer q;
  for (int i = 0; i < 50; ++i) {
    q.request(16);
    q.ringNow(start);
  }
  EXPECT_EQ(q.waiting(), 3);
  EXPECT_EQ(bellsUntil(q, start + 1ms, 2000ms), 3);
}

TEST(BellPacer, ThreeBeepsAfterABellThatStillSoundsAreThreeBells) {
  BellPacer p;
  T start = BellPacer::Clock::now();
  p.request(16);  // the start-up's beep, rung at once
  ASSERT_TRUE(p.ringNow(start));
  for (int i = 0; i < 3; ++i) p.request(16);  // CHKERR's three, while it sounds
  EXPECT_EQ(bellsUntil(p, start + 10ms, 2000ms), 3);
}

TEST(BellPacer, LengthsAreBounded) {
  BellPacer p;
  T start = BellPacer::Clock::now();
  p.request(0);
  p.request(100000);
  p.request(1);
  EXPECT_TRUE(p.ringNow(start));
  EXPECT_FALSE(p.ringNow(start + 59ms));  // a zero-length beep still leaves a gap
  EXPECT_TRUE(p.ringNow(start + 60ms));
  EXPECT_FALSE(p.ringNow(start + 1059ms));  // ten minutes are cut to one second
  EXPECT_TRUE(p.ringNow(start + 1060ms));
}

}  // namespace
}  // namespace quarv
