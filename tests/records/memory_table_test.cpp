// Memory tables: numbering from 1, the entry last read or added.
#include "services/records/memory_table.h"

#include <gtest/gtest.h>

#include "services/values/error.h"

namespace quarv {
namespace {

// Exercises a memory table bound to one Row buffer: append and insert store what the buffer holds,
// and get loads an entry back into it. Put and remove take no number and act on the entry last
// read or added, so the order of calls decides what they touch.
struct Row {
  int value = 0;
  char tag = ' ';
};

TEST(MemoryTable, EntriesOutsideTheTableAre30AndNothingIsRead) {
  Row buf;
  MemoryTable<Row> t(buf);
  for (int v : {10, 20, 30}) {
    buf.value = v;
    t.append();
  }
  for (long n : {0L, 4L, -1L}) {
    // No entry holds 99, so a failed get that still wrote to the buffer would show.
    buf.value = 99;
    t.get(n);
    EXPECT_EQ(ERRORCODE(), 30) << n;
    EXPECT_EQ(ERROR(), "ENTRY NOT FOUND");
    EXPECT_EQ(buf.value, 99);
  }
  t.get(3);
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(buf.value, 30);
}

TEST(MemoryTable, InsertPutAndRemoveWorkOnTheEntryLastReadOrAdded) {
  Row buf;
  MemoryTable<Row> t(buf);
  auto values = [&] {
    std::vector<int> v;
    Row keep = buf;
    for (long i = 1; i <= t.count(); ++i) {
      t.get(i);
      v.push_back(buf.value);
    }
    // Only the buffer is restored. The loop leaves the last entry as the one last read, so a step
    // that needs another calls get first.
    buf = keep;
    return v;
  };
  for (int v : {1, 2, 3}) {
    buf.value = v;
    t.append();
  }
  buf.value = 0;
  t.insert(1);
  EXPECT_EQ(values(), (std::vector<int>{0, 1, 2, 3}));
  buf.value = 9;
  t.insert(2);
  t.remove();  // the entry just added
  EXPECT_EQ(values(), (std::vector<int>{0, 1, 2, 3}));
  t.get(3);
  buf.value = 22;
  t.put();  // over the entry last read
  EXPECT_EQ(values(), (std::vector<int>{0, 1, 22, 3}));
  t.get(1);
  t.remove();
  t.remove();  // nothing is the last read any more
  EXPECT_EQ(ERRORCODE(), 30);
  t.put();
  EXPECT_EQ(ERRORCODE(), 30);
  EXPECT_EQ(values(), (std::vector<int>{1, 22, 3}));
  t.free();
  EXPECT_EQ(t.count(), 0);
  t.get(1);
  EXPECT_EQ(ERRORCODE(), 30);
}

}  // namespace
}  // namespace quarv
