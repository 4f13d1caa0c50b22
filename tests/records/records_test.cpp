// Reading, writing and finding records: pointers, keys, memos, counts.
#include <set>
#include <vector>

#include "services/values/program_end.h"
#include "test_support.h"

namespace quarv::test {
namespace {

class Records : public ::testing::Test {
 protected:
  TempDir tmp;
  Tiny t{(tmp / "TINY.DAT")};
  void SetUp() override {
    t.f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  std::vector<std::string> namesIn(const Key& k) {
    std::vector<std::string> v;
    t.f.SET(k);
    while (!t.f.isEOF()) {
      t.f.NEXT();
      v.push_back(t.r.NAME.str());
    }
    return v;
  }
};

TEST_F(Records, GetOfADeletedPointerIs35AndLeavesTheBuffer) {
  long a = t.add("ALPHA", "A", 1, "memo a");
  t.add("BETA", "B", 2, "memo b");
  t.f.GET(a);
  t.f.DELETE();
  ASSERT_EQ(ERRORCODE(), 0);
  t.set("KEEP", "K", 9, "kept memo");
  TinyRecord before = t.r;
  t.f.GET(a);
  EXPECT_EQ(ERRORCODE(), 35);
  EXPECT_EQ(std::memcmp(&before, &t.r, sizeof t.r), 0);
  EXPECT_EQ(ERROR(), "RECORD NOT FOUND");
}

TEST_F(Records, PointersAreNeverReused) {
  long a = t.add("A", "A", 1);
  long b = t.add("B", "B", 2);
  t.f.GET(b);
  t.f.DELETE();
  long c = t.add("C", "C", 3);
  EXPECT_GT(c, b);
  EXPECT_GT(b, a);
  t.f.GET(b);
  EXPECT_EQ(ERRORCODE(), 35);
}

TEST_F(Records, GetZeroClearsThePositionSoAddMakesANewRecord) {
  long a = t.add("A", "A", 1);
  t.f.GET(a);
  t.f.GET(0L);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(t.f.POINTER(), 0);
  t.r.CODE = "A2";
  t.r.NUM = 2;
  t.f.ADD();
  ASSERT_EQ(ERRORCODE(), 0);
  EXPECT_NE(t.f.POINTER(), a);
  EXPECT_EQ(t.f.RECORDS(), 2);
  t.f.PUT();  // the new record is current: PUT writes it, not A
  EXPECT_EQ(ERRORCODE(), 0);
  t.f.GET(0L);
  t.f.PUT();  // no current record
  EXPECT_EQ(ERRORCODE(), 33);
}

TEST_F(Records, GetByKeyFindsInAnyCaseAndReports35WhenNone) {
  t.add("McDonald", "M1", 1);
  t.add("MCDONALD", "M2", 2);
  t.add("Smith", "S1", 3);
  // Case folded: both spellings sort together and a search in either
  // case finds the first of them; each keeps its own spelling.
  EXPECT_EQ(namesIn(t.byName), (std::vector<std::string>{"McDonald", "MCDONALD", "Smith"}));
  for (const char* typed : {"mcdonald", "MCDONALD", "McDoNaLd"}) {
    t.f.clearBuffer();
    t.r.NAME = typed;
    t.f.GET(t.byName);
    EXPECT_EQ(ERRORCODE(), 0) << typed;
    EXPECT_EQ(t.r.NAME, "McDonald") << typed;
  }
  t.f.clearBuffer();
  t.r.NAME = "Jones";
  t.f.GET(t.byName);
  EXPECT_EQ(ERRORCODE(), 35);
  t.r.NAME = "";
  t.f.GET(t.byName);  // a blank value is in no key that leaves blanks out
  EXPECT_EQ(ERRORCODE(), 35);
}

TEST_F(Records, UniqueKeysRefuseDuplicatesAlsoInAnotherCaseAndChangeNothing) {
  long a = t.add("Ann", "X1", 1, "memo of ann");
  long b = t.add("Bob", "X2", 2);
  struct Case {
    const char* name;
    const char* code;
    int num;
  };
  // BY_CODE is (CODE, NAME) unique and folds case; BY_NUM is unique.
  for (Case c : {Case{"ANN", "x1", 7}, Case{"ann", "X1", 8}, Case{"Zed", "Z", 1}}) {
    t.set(c.name, c.code, c.num);
    t.f.GET(0L);
    t.f.ADD();
    EXPECT_EQ(ERRORCODE(), 40) << c.name << " " << c.code;
    EXPECT_EQ(ERROR(), "CREATES DUPLICATE KEY");
  }
  EXPECT_EQ(t.f.RECORDS(), 2);
  // A change of B onto A's values is refused and B stays as it was.
  t.f.GET(b);
  t.r.NAME = "ann";
  t.r.CODE = "x1";
  t.f.PUT();
  EXPECT_EQ(ERRORCODE(), 40);
  t.f.GET(b);
  EXPECT_EQ(t.r.NAME, "Bob");
  t.f.GET(a);
  EXPECT_EQ(t.r.MEMO.str(), "memo of ann");
  // Blank values of a key that leaves blanks out never clash.
  t.add("", "", 3);
  t.add("", "", 4);
  EXPECT_EQ(t.f.RECORDS(), 4);
}

TEST_F(Records, BlankEntriesAreLeftOutOfTheirKeyOnly) {
  t.add("", "C0", 0);  // blank name, zero number
  t.add("Named", "", 5);
  t.add("", "", 7);  // blank in both text keys
  // The blank names are not in BY_NAME; BY_CODE (CODE, NAME) lists every
  // record with either part filled; BY_NUM keeps them all, 0 too.
  EXPECT_EQ(namesIn(t.byName), (std::vector<std::string>{"Named"}));
  EXPECT_EQ(namesIn(t.byCode), (std::vector<std::string>{"Named", ""}));
  EXPECT_EQ(namesIn(t.byNum), (std::vector<std::string>{"", "Named", ""}));
  t.f.clearBuffer();
  t.f.GET(t.byCode);
  EXPECT_EQ(ERRORCODE(), 35);
  t.f.clearBuffer();
  t.r.NUM = 0;
  t.f.GET(t.byNum);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(t.r.CODE, "C0");
  // A second record of number 0 clashes in the unique BY_NUM.
  t.set("Other", "C9", 0);
  t.f.GET(0L);
  t.f.ADD();
  EXPECT_EQ(ERRORCODE(), 40);
}

TEST_F(Records, MemoTravelsWithTheRecordByteForByte) {
  TempDir d;
  DirLike r;
  RecordFile f(dirLikeLayout(), &r, r.MEMO.bytes.data());
  f.setPath((d / "DIRLIKE.DAT"));
  f.CREATE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  std::string memo;
  for (int i = 0; i < 329; ++i) memo += static_cast<char>('!' + i % 90);
  f.clearBuffer();
  r.LASTNAME = "Lee";
  r.MEMO = memo;
  f.ADD();
  long p = f.POINTER();
  f.clearBuffer();
  r.LASTNAME = "Blank";
  f.ADD();
  long q = f.POINTER();
  f.clearBuffer(1);
  f.GET(p);
  EXPECT_EQ(std::string(r.MEMO.view()), memo);
  EXPECT_EQ(r.MEMO.view()[47], memo[47]);  // the first character of line 2
  f.GET(q);
  EXPECT_EQ(r.MEMO.view(), std::string(329, ' '));
  // Key order reads the memo too.
  f.SET(Key{&f, 0});
  f.NEXT();
  EXPECT_EQ(r.LASTNAME, "Blank");
  f.NEXT();
  EXPECT_EQ(std::string(r.MEMO.view()), memo);
}

TEST_F(Records, ClearBufferSetsBlanksHighestAndLowest) {
  t.r.NAME = "x";
  t.r.NUM = 5;
  t.f.clearBuffer(0);
  EXPECT_EQ(t.r.NAME.view(), std::string(10, ' '));
  EXPECT_EQ(static_cast<int>(t.r.NUM), 0);
  EXPECT_EQ(t.r.MEMO.view(), std::string(20, ' '));
  t.f.clearBuffer(1);
  EXPECT_EQ(t.r.NAME.view(), std::string(10, '\xFF'));
  EXPECT_EQ(static_cast<int>(t.r.NUM), 2147483647);
  EXPECT_EQ(static_cast<int>(t.r.SHORT), 32767);
  EXPECT_EQ(t.r.BYTE, 255);
  t.f.clearBuffer(-1);
  EXPECT_EQ(t.r.NAME.view(), std::string(10, '\0'));
  EXPECT_EQ(static_cast<int>(t.r.NUM), -2147483647 - 1);
  EXPECT_EQ(static_cast<int>(t.r.SHORT), -32768);
}

TEST_F(Records, HoldThenRereadAndPutIsOneWrite) {
  long a = t.add("A", "A", 1);
  t.f.GET(a);
  t.f.HOLD();
  ASSERT_EQ(ERRORCODE(), 0);
  t.f.GET(a);
  t.r.NAME = "A2";
  t.f.PUT();
  ASSERT_EQ(ERRORCODE(), 0);
  t.f.HOLD();  // the PUT ended the hold: a new one can begin
  EXPECT_EQ(ERRORCODE(), 0);
  t.f.RELEASE();
  t.f.CLOSE();
  t.f.OPEN();
  t.f.GET(a);
  EXPECT_EQ(t.r.NAME, "A2");
}

TEST_F(Records, BatchWritesTogetherOrNotAtAll) {
  t.f.beginBatch();
  for (int i = 0; i < 50; ++i) t.add("N" + std::to_string(i), "C" + std::to_string(i), i);
  t.f.cancelBatch();
  EXPECT_EQ(t.f.RECORDS(), 0);
  t.f.beginBatch();
  for (int i = 0; i < 50; ++i) t.add("N" + std::to_string(i), "C" + std::to_string(i), i);
  t.set("n1", "c1", 1000);  // BY_CODE folds case: the same as N1, C1
  t.f.ADD();                // refused alone; the batch goes on
  EXPECT_EQ(ERRORCODE(), 40);
  t.f.endBatch();
  EXPECT_EQ(ERRORCODE(), 0);
  t.f.CLOSE();
  t.f.OPEN();
  EXPECT_EQ(t.f.RECORDS(), 50);
}

TEST_F(Records, OperationsOnAClosedFileReport37) {
  t.f.CLOSE();
  t.f.CLOSE();  // harmless
  EXPECT_EQ(ERRORCODE(), 0);
  t.f.NEXT();
  EXPECT_EQ(ERRORCODE(), 37);
  t.f.ADD();
  EXPECT_EQ(ERRORCODE(), 37);
}

TEST_F(Records, TheProgramEndClosesOpenFiles) {
  ASSERT_TRUE(t.f.isOpen());
  runEndHandlers();
  EXPECT_FALSE(t.f.isOpen());
  t.f.OPEN();  // and a later open registers again
  EXPECT_EQ(ERRORCODE(), 0);
  runEndHandlers();
  EXPECT_FALSE(t.f.isOpen());
}

}  // namespace
}  // namespace quarv::test
