// Mouse reports as the key decoder reads them: never typed characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/terminal/key_decoder.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

using M = MouseReport;

std::string x10(int b, int col, int row) {
  return std::string("\x1b[M") + char(b + 32) + char(col + 32) + char(row + 32);
}

struct Case {
  std::string bytes;
  M report;
};

TEST(MouseDecoder, ReportsInBothForms) {
  const std::vector<Case> cases = {
      {"\x1b[<0;10;5M", {M::Press, 0, 10, 5}},        {"\x1b[<0;10;5m", {M::Release, 0, 10, 5}},
      {"\x1b[<2;80;25M", {M::Press, 2, 80, 25}},      {"\x1b[<1;1;1M", {M::Press, 1, 1, 1}},
      {"\x1b[<35;12;7M", {M::Motion, -1, 12, 7}},  // motion without a button
      {"\x1b[<32;12;7M", {M::Motion, 0, 12, 7}},   // dragged with the left button
      {"\x1b[<64;3;4M", {M::Wheel, 0, 3, 4}},         {"\x1b[<65;3;4M", {M::Wheel, 1, 3, 4}},
      {"\x1b[<16;200;300M", {M::Press, 0, 200, 300}},  // with Ctrl, far out
      {x10(0, 10, 5), {M::Press, 0, 10, 5}},          {x10(2, 1, 1), {M::Press, 2, 1, 1}},
      {x10(3, 10, 5), {M::Release, -1, 10, 5}},       {x10(35, 20, 9), {M::Motion, -1, 20, 9}},
  };
  for (const Case& c : cases) {
    for (bool final : {false, true}) {
      DecodedKey d = decodeKey(c.bytes, final);
      EXPECT_EQ(d.kind, DecodedKey::Mouse) << c.bytes.substr(1);
      EXPECT_EQ(d.length, c.bytes.size()) << c.bytes.substr(1);
      EXPECT_EQ(d.mouse, c.report) << c.bytes.substr(1);
    }
  }
}

// A report that arrives in pieces waits for the rest however long the
// pause: what has come so far is never read as Esc and characters.
TEST(MouseDecoder, APieceOfAReportWaitsForTheRest) {
  const std::string whole = "\x1b[<0;10;5M";
  for (std::size_t n = 2; n < whole.size(); ++n) {
    std::string piece = whole.substr(0, n);
    // ESC [ alone is still Alt-[ when nothing more comes.
    if (n == 2) continue;
    EXPECT_EQ(decodeKey(piece, true).kind, DecodedKey::Incomplete) << piece.substr(1);
  }
  const std::string old = x10(0, 10, 5);
  for (std::size_t n = 3; n < old.size(); ++n)
    EXPECT_EQ(decodeKey(old.substr(0, n), true).kind, DecodedKey::Incomplete) << n;
}

TEST(MouseDecoder, GarbageIsDroppedWhole) {
  struct Bad {
    std::string bytes;
    std::size_t length;  // what is dropped
  };
  const std::vector<Bad> cases = {
      {"\x1b[<0;10M", 8},       // two numbers
      {"\x1b[<0;10;5;7M", 12},  // four
      {"\x1b[<0;10;5x", 10},    // another final byte
      {"\x1b[<0;1"
       "\x1b",
       6},  // broken off by another sequence: the rest is its own
  };
  for (const Bad& b : cases) {
    DecodedKey d = decodeKey(b.bytes, true);
    EXPECT_EQ(d.kind, DecodedKey::Ignored) << b.bytes.substr(1);
    EXPECT_EQ(d.length, b.length) << b.bytes.substr(1);
  }
}

TEST(MouseDecoder, NoTableSequenceTakesAReport) {
  const KeyTable table = {{"\x1b[M", key::F(5)}, {"\x1b[<", key::F(6)}};
  DecodedKey d = decodeKey(x10(0, 4, 4), false, table);
  EXPECT_EQ(d.kind, DecodedKey::Mouse);
  EXPECT_EQ(d.length, 6u);
}

}  // namespace
}  // namespace quarv
