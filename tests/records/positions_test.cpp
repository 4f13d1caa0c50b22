// Reading in key and record order: EOF and BOF, SET, SKIP, duplicates.
#include <vector>

#include "test_support.h"

namespace quarv::test {
namespace {

std::vector<std::string> readForward(Tiny& t) {
  std::vector<std::string> names;
  while (!t.f.isEOF()) {
    t.f.NEXT();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    if (ERRORCODE() != 0) break;
    names.push_back(t.r.NAME.str());
  }
  return names;
}

std::vector<std::string> readBackward(Tiny& t) {
  std::vector<std::string> names;
  while (!t.f.isBOF()) {
    t.f.PREVIOUS();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    if (ERRORCODE() != 0) break;
    names.push_back(t.r.NAME.str());
  }
  return names;
}

class Positions : public ::testing::Test {
 protected:
  TempDir tmp;
  Tiny t{(tmp / "TINY.DAT")};
  void SetUp() override {
    t.f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  // Six records whose name order (A..F) differs from their pointer order.
  void addSix() {
    for (auto [n, c, v] : {std::tuple{"D", "c4", 4},
                           {"B", "c2", 2},
                           {"F", "c6", 6},
                           {"A", "c1", 1},
                           {"E", "c5", 5},
                           {"C", "c3", 3}}) {
      t.add(n, c, v);
    }
  }
};

TEST_F(Positions, EmptyFileReportsBothEndsInEveryOrder) {
  for (int k = -1; k < 3; ++k) {
    k < 0 ? t.f.SET() : t.f.SET(t.f.key(k));
    EXPECT_TRUE(t.f.isEOF()) << "order " << k;
    EXPECT_TRUE(t.f.isBOF()) << "order " << k;
  }
  t.f.NEXT();
  EXPECT_EQ(ERRORCODE(), 33);
  t.f.PREVIOUS();
  EXPECT_EQ(ERRORCODE(), 33);
}

TEST_F(Positions, OneRecordEndsAtOnceAndSkipBackReadsItAgain) {
  long p = t.add("ONLY", "X", 7);
  t.f.SET(t.byName);
  EXPECT_FALSE(t.f.isEOF());
  t.f.NEXT();
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_TRUE(t.f.isEOF());
  t.f.SKIP(-1);
  EXPECT_FALSE(t.f.isEOF());
  t.r.NAME = "changed";
  t.f.NEXT();
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(t.r.NAME, "ONLY");
  EXPECT_EQ(t.f.POINTER(), p);
  EXPECT_TRUE(t.f.isEOF());
}

TEST_F(Positions, LoopsReadEveryRecordOnceInEachDirection) {
  addSix();
  t.f.SET(t.byName);
  EXPECT_EQ(readForward(t), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  t.f.NEXT();  // a read past the end: an error, the buffer stays
  EXPECT_EQ(ERRORCODE(), 33);
  EXPECT_EQ(t.r.NAME, "F");
  t.f.SET(t.byName);
  EXPECT_EQ(readBackward(t), (std::vector<std::string>{"F", "E", "D", "C", "B", "A"}));
  t.f.SET();  // record order is the order of adding
  EXPECT_EQ(readForward(t), (std::vector<std::string>{"D", "B", "F", "A", "E", "C"}));
}

TEST_F(Positions, SkipMovesFromTheRecordLastRead) {
  addSix();
  struct Case {
    const char* readUpTo;  // NEXT until this record was returned
    long skip;
    const char* nextReads;  // what NEXT returns after the skip ("" = nothing)
  };
  const Case cases[] = {
      {"D", -1, "D"}, {"D", -3, "B"}, {"B", -3, "A"}, {"A", -3, "A"},
      {"A", 2, "D"},  {"D", 2, "G"},  // past the end: nothing more (G stands for none)
      {"F", 1, "G"},  {"C", 0, "D"},  {"F", -6, "A"},
  };
  for (const auto& c : cases) {
    t.f.SET(t.byName);
    do t.f.NEXT();
    while (t.r.NAME != c.readUpTo);
    t.f.SKIP(c.skip);
    EXPECT_EQ(ERRORCODE(), 0);
    if (std::string(c.nextReads) == "G") {
      EXPECT_TRUE(t.f.isEOF()) << c.readUpTo << " skip " << c.skip;
    } else {
      t.f.NEXT();
      EXPECT_EQ(t.r.NAME, c.nextReads) << c.readUpTo << " skip " << c.skip;
    }
  }
}

TEST_F(Positions, SetAtARecordReadsItInBothDirections) {
  addSix();
  t.r.NAME = "D";
  t.f.SET(t.byName, keyValue);
  t.f.NEXT();
  long d = t.f.POINTER();
  for (bool forward : {true, false}) {
    t.f.clearBuffer();
    t.r.NAME = "D";
    t.f.SET(t.byName, keyValue, d);
    forward ? t.f.NEXT() : t.f.PREVIOUS();
    EXPECT_EQ(t.r.NAME, "D");
    forward ? t.f.NEXT() : t.f.PREVIOUS();
    EXPECT_EQ(t.r.NAME, forward ? "E" : "C");
  }
  // The last record, read by SET at it and NEXT: EOF follows at once.
  t.r.NAME = "F";
  t.f.SET(t.byName, keyValue);
  t.f.NEXT();
  long f = t.f.POINTER();
  t.f.SET(t.byName, keyValue, f);
  t.f.NEXT();
  EXPECT_TRUE(t.f.isEOF());
  // The first, read by PREVIOUS: BOF follows at once.
  t.r.NAME = "A";
  t.f.SET(t.byName, keyValue);
  t.f.NEXT();
  t.f.SET(t.byName, keyValue, t.f.POINTER());
  t.f.PREVIOUS();
  EXPECT_EQ(t.r.NAME, "A");
  EXPECT_TRUE(t.f.isBOF());
}

TEST_F(Positions, SetAtAValueStartsAtOrAfterItAndEndsWhenNothingFollows) {
  addSix();
  t.r.NAME = "cc";  // after C, before D; folded to capitals
  t.f.SET(t.byName, keyValue);
  t.f.NEXT();
  EXPECT_EQ(t.r.NAME, "D");
  t.r.NAME = "c";
  t.f.SET(t.byName, keyValue);
  t.f.PREVIOUS();  // the last record at or before the value
  EXPECT_EQ(t.r.NAME, "C");
  t.r.NAME = "ZZZ";
  t.f.SET(t.byName, keyValue);
  EXPECT_TRUE(t.f.isEOF());
  t.f.NEXT();
  EXPECT_EQ(ERRORCODE(), 33);
  // The end of the order through the highest values, then the last record.
  t.f.clearBuffer(1);
  t.f.SET(t.byName, keyValue);
  t.f.PREVIOUS();
  EXPECT_EQ(t.r.NAME, "F");
  t.f.clearBuffer(-1);
  t.f.SET(t.byName, keyValue);
  t.f.NEXT();
  EXPECT_EQ(t.r.NAME, "A");
}

TEST_F(Positions, DuplicatesKeepTheOrderOfTheirPointersAndSetFindsEachOne) {
  std::vector<long> ptrs;
  for (int i = 0; i < 5; ++i) ptrs.push_back(t.add("SAME", "c" + std::to_string(i), i));
  t.f.SET(t.byName);
  for (long p : ptrs) {
    t.f.NEXT();
    EXPECT_EQ(t.f.POINTER(), p);
  }
  EXPECT_TRUE(t.f.isEOF());
  // SET at the third duplicate, then SKIP -1 / NEXT (a browse's page step).
  t.r.NAME = "SAME";
  t.f.SET(t.byName, keyValue, ptrs[2]);
  t.f.NEXT();
  EXPECT_EQ(t.f.POINTER(), ptrs[2]);
  t.f.NEXT();
  EXPECT_EQ(t.f.POINTER(), ptrs[3]);
  t.f.SKIP(-3);
  t.f.NEXT();
  EXPECT_EQ(t.f.POINTER(), ptrs[1]);
  t.r.NAME = "SAME";
  t.f.SET(t.byName, keyValue, ptrs[2]);
  t.f.PREVIOUS();
  EXPECT_EQ(t.f.POINTER(), ptrs[2]);
  t.f.PREVIOUS();
  EXPECT_EQ(t.f.POINTER(), ptrs[1]);
}

TEST_F(Positions, SignedNumbersSortNumerically) {
  const int nums[] = {1000000, -1, 0, 3, -2147483647 - 1, 2147483647, -5, 256};
  int i = 0;
  for (int n : nums) {
    t.add("N" + std::to_string(i), "c" + std::to_string(i), n);
    ++i;
  }
  t.f.SET(t.byNum);
  std::vector<int> got;
  while (!t.f.isEOF()) {
    t.f.NEXT();
    got.push_back(t.r.NUM);
  }
  EXPECT_EQ(got, (std::vector<int>{-2147483647 - 1, -5, -1, 0, 3, 256, 1000000, 2147483647}));
}

TEST_F(Positions, WritesDuringAReadKeepThePosition) {
  addSix();
  t.f.SET(t.byName);
  t.f.NEXT();  // A
  t.f.NEXT();  // B
  t.set("BB", "c22", 22);
  t.f.ADD();  // lands right after B
  t.r.NAME = "B";
  t.f.GET(t.byName);
  t.f.DELETE();
  t.f.NEXT();
  EXPECT_EQ(t.r.NAME, "BB");
  t.f.NEXT();
  EXPECT_EQ(t.r.NAME, "C");
}

}  // namespace
}  // namespace quarv::test
