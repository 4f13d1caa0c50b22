// The record layer built with the undefined-behaviour checks (see
// tests/CMakeLists.txt): reading a record whose memo is stored as NULL
// (blank) must copy nothing from a null pointer.
#include "../test_support.h"

namespace quarv::test {
namespace {

TEST(SanitizedRecords, ABlankMemoIsReadInEveryWay) {
  TempDir tmp;
  Tiny t((tmp / "TINY.DAT"));
  t.f.CREATE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  const long blank = t.add("Blank", "B1", 1);
  t.add("Written", "W1", 2, "two words");
  t.f.CLOSE();
  t.f.SHARE();  // read from the file, not from what was written
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();

  t.r.MEMO = "leftover";
  t.f.GET(blank);
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  EXPECT_EQ(t.r.MEMO.str(), "");
  for (Key* order : {static_cast<Key*>(nullptr), &t.byName, &t.byNum}) {
    order ? t.f.SET(*order) : t.f.SET();
    t.r.MEMO = "leftover";
    t.f.NEXT();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_EQ(t.r.NAME.str(), "Blank");
    EXPECT_EQ(t.r.MEMO.str(), "");
  }
}

}  // namespace
}  // namespace quarv::test
