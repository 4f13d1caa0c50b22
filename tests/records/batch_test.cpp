// Large batches: past a few hundred rows a batch adds to the records table
// alone and makes the key orders at its end. Whatever path a batch takes,
// the file must come out as row-by-row writes would leave it, a cancelled
// or interrupted batch must leave nothing behind, and unique keys refuse
// duplicates at once.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace quarv::test {
namespace {

constexpr int kBulk = 700;  // well past the point where a batch drops the orders

std::string name(int i) { return "N" + std::to_string(i); }
std::string code(int i) { return "C" + std::to_string(i); }

class Batches : public ::testing::Test {
 protected:
  TempDir tmp;
  Tiny t{(tmp / "TINY.DAT")};
  void SetUp() override {
    t.f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    for (int i = 0; i < 20; ++i) t.add(name(i), code(i), i, "m" + std::to_string(i));
  }
  // Entries in an order, checked to come in ascending order of its values.
  long entriesIn(const Key& k) {
    long n = 0;
    std::string last;
    int lastNum = INT32_MIN;
    t.f.SET(k);
    for (t.f.NEXT(); ERRORCODE() == 0; t.f.NEXT(), ++n) {
      if (k.index == 2) {
        EXPECT_LE(lastNum, static_cast<int>(t.r.NUM));
        lastNum = static_cast<int>(t.r.NUM);
      } else {
        std::string v(k.index == 0 ? t.r.NAME.view() : t.r.CODE.view());
        if (k.index == 1) v += t.r.NAME.view();  // as stored: padded
        EXPECT_LE(last, v);
        last = v;
      }
    }
    EXPECT_EQ(ERRORCODE(), 33) << ERROR();
    return n;
  }
  // Reopened for this program alone: the structure check passes, the full
  // check too, and every order holds every record.
  void expectInStep(long records) {
    t.f.CLOSE();
    t.f.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(t.f.RECORDS(), records);
    t.f.verifyKeys();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    for (const Key& k : {t.byName, t.byCode, t.byNum}) EXPECT_EQ(entriesIn(k), records);
  }
  // Every record in record order, with its pointer and memo.
  std::string contents() {
    std::string s;
    t.f.SET();
    for (;;) {
      t.f.NEXT();
      if (ERRORCODE() != 0) break;
      s += std::to_string(t.f.POINTER()) + ":" + t.r.NAME.str() + "/" + t.r.CODE.str() + "/" +
           std::to_string(static_cast<int>(t.r.NUM)) + "/" + t.r.MEMO.str() + "\n";
    }
    return s;
  }
};

TEST_F(Batches, ALargeBatchLeavesTheKeysInStep) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "SHARE" : "OPEN");
    t.f.CLOSE();
    shared ? t.f.SHARE() : t.f.OPEN();
    ASSERT_EQ(ERRORCODE(), 0);
    long before = t.f.RECORDS();
    int from = shared ? 10000 : 1000;
    t.f.beginBatch();
    for (int i = from; i < from + kBulk; ++i) t.add(name(i), code(i), i, "memo");
    EXPECT_EQ(t.f.RECORDS(), before + kBulk);  // counted inside the batch too
    t.f.endBatch();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    expectInStep(before + kBulk);
  }
  // The pointers go on from the highest one given, as row by row.
  t.add("LAST", "LAST", -5);
  EXPECT_EQ(t.f.POINTER(), 20 + 2 * kBulk + 1);
}

// A duplicate of a unique key is refused by its ADD, wherever the first
// record came from; a cancelled batch leaves the file byte for byte as it
// was, an ended one holds every other row.
TEST_F(Batches, ADuplicateIsRefusedAtOnceAndCancelLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    int dupOf;  // the record whose BY_CODE value the duplicate repeats
  } cases[] = {{"a record from before the batch", 3},
               {"an early row of the batch", 1000},
               {"a late row of the batch", 1000 + kBulk - 1}};
  long records = t.f.RECORDS();
  for (const auto& c : cases) {
    for (bool cancel : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (cancel ? ", cancelled" : ", ended"));
      std::string before = contents();
      t.f.CLOSE();
      std::string bytes = readAll((tmp / "TINY.DAT"));
      t.f.OPEN();
      ASSERT_EQ(ERRORCODE(), 0);
      int from = cancel ? 1000 : 10000 * static_cast<int>(&c - cases + 1) + 1000;
      int dupOf = c.dupOf >= 1000 ? c.dupOf - 1000 + from : c.dupOf;
      t.f.beginBatch();
      for (int i = from; i < from + kBulk; ++i) t.add(name(i), code(i), i);
      t.set(name(dupOf), code(dupOf), -1);
      t.f.ADD();
      EXPECT_EQ(ERRORCODE(), 40);
      t.set(name(dupOf), "OTHER", from + kBulk);  // BY_NUM is unique too
      t.r.NUM = dupOf;
      t.f.ADD();
      EXPECT_EQ(ERRORCODE(), 40);
      EXPECT_EQ(t.f.RECORDS(), records + kBulk);
      if (cancel) {
        t.f.cancelBatch();
        EXPECT_EQ(ERRORCODE(), 0);
        EXPECT_EQ(contents(), before);
        t.f.CLOSE();
        EXPECT_EQ(readAll((tmp / "TINY.DAT")), bytes);
      } else {
        t.f.endBatch();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        records += kBulk;
      }
      expectInStep(records);
    }
  }
}

TEST_F(Batches, ReadsInKeyOrderInsideALargeBatchSeeItsRows) {
  t.f.beginBatch();
  for (int i = 1000; i < 1000 + kBulk; ++i) t.add(name(i), code(i), i);
  t.set(name(1000 + kBulk - 1), code(1000 + kBulk - 1), 0);
  t.f.GET(t.byCode);
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  EXPECT_EQ(static_cast<int>(t.r.NUM), 1000 + kBulk - 1);
  EXPECT_EQ(entriesIn(t.byName), 20 + kBulk);
  for (int i = 5000; i < 5000 + kBulk; ++i) t.add(name(i), code(i), i);
  t.f.endBatch();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  expectInStep(20 + 2 * kBulk);
}

TEST_F(Batches, AProcessThatDiesInALargeBatchLeavesTheFileAsItWas) {
  std::string before = contents();
  t.f.CLOSE();
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    t.f.OPEN();
    if (ERRORCODE() != 0) ::_exit(1);
    t.f.beginBatch();
    for (int i = 1000; i < 1000 + 5 * kBulk; ++i) {
      t.set(name(i), code(i), i);
      t.f.ADD();
      if (ERRORCODE() != 0) ::_exit(2);
    }
    ::_exit(0);  // no endBatch, no CLOSE: as if the power went
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  expectInStep(20);
  EXPECT_EQ(contents(), before);
}

}  // namespace
}  // namespace quarv::test
