// Sealed files: every record chained to the one before it by a keyed seal,
// so that a record removed, altered or slipped in by another tool is found
// by its pointer.
#include <sqlite3.h>

#include "test_support.h"

namespace quarv::test {
namespace {

const FileLayout& sealedLayout() {
  static const FileLayout l = [] {
    FileLayout s = tinyLayout();
    s.sealed = true;
    return s;
  }();
  return l;
}

struct SealedTiny {
  TinyRecord r;
  RecordFile f{sealedLayout(), &r, r.MEMO.bytes.data()};
  explicit SealedTiny(const std::string& path) {
    f.setPath(path);
    f.setSealSecret("0123456789abcdef0123456789abcdef");
  }
  void add(int n) {
    f.clearBuffer();
    r.NAME = "Name" + std::to_string(n);
    r.CODE = "C" + std::to_string(n);
    r.NUM = n;
    f.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
};

void tamper(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* msg = nullptr;
  // The file's own triggers need its key function, which another tool
  // lacks: a tool drops them first, as an intruder would.
  std::string all = "DROP TRIGGER records_keys_insert; DROP TRIGGER records_keys_update; " + sql;
  EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

using Kind = RecordFile::SealBreak::Kind;

TEST(Seals, RemovedAlteredAndSlippedInRecordsAreFoundByTheirPointers) {
  struct Case {
    const char* what;
    std::string sql;
    std::vector<RecordFile::SealBreak> want;
  };
  const Case cases[] = {
      {"untouched", "", {}},
      {"one removed", "DELETE FROM records WHERE ptr = 3", {{Kind::Removed, 3, 3}}},
      {"two removed", "DELETE FROM records WHERE ptr IN (4, 5)", {{Kind::Removed, 4, 5}}},
      {"the newest removed", "DELETE FROM records WHERE ptr = 8", {{Kind::Removed, 8, 8}}},
      {"one altered",
       "UPDATE records SET data = replace(data, 'Name5', 'Eman5') WHERE ptr = 5",
       {{Kind::Altered, 5, 5}}},
      {"moved to another pointer",
       "UPDATE records SET ptr = 20 WHERE ptr = 8",
       {{Kind::Removed, 8, 19}}},
      {"a seal copied from another record",
       "UPDATE records SET seal = (SELECT seal FROM records WHERE ptr = 2) WHERE ptr = 6",
       {{Kind::Altered, 6, 6}, {Kind::Altered, 7, 7}}},
      {"slipped in without a seal",
       "INSERT INTO records(ptr, data) VALUES(9, randomblob(23))",
       {{Kind::Unsealed, 9, 9}}},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    const std::string path = tmp.file("SEALED.DAT");
    {
      SealedTiny t(path);
      t.f.CREATE();
      ASSERT_EQ(ERRORCODE(), 0) << ERROR();
      for (int i = 1; i <= 8; ++i) t.add(i);
      t.f.CLOSE();
    }
    if (!c.sql.empty()) tamper(path, c.sql);
    SealedTiny t(path);
    t.f.BUILD();  // the tool dropped the key triggers
    ASSERT_EQ(ERRORCODE(), 0) << c.what << ": " << ERROR();
    RecordFile::SealCheck check = t.f.checkSeals();
    EXPECT_EQ(ERRORCODE(), 0) << c.what;
    ASSERT_EQ(check.breaks.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(check.breaks[i].kind, c.want[i].kind) << c.what << " " << i;
      EXPECT_EQ(check.breaks[i].first, c.want[i].first) << c.what << " " << i;
      EXPECT_EQ(check.breaks[i].last, c.want[i].last) << c.what << " " << i;
    }
  }
}

// Without the secret, no seal can be told from a forged one.
TEST(Seals, AnotherSecretFindsEveryRecordAltered) {
  TempDir tmp;
  const std::string path = tmp.file("SEALED.DAT");
  SealedTiny t(path);
  t.f.CREATE();
  for (int i = 1; i <= 3; ++i) t.add(i);
  t.f.setSealSecret("another secret of sixteen bytes or more");
  RecordFile::SealCheck check = t.f.checkSeals();
  EXPECT_EQ(check.breaks.size(), 3u);
}

// A file made before seals: BUILD adds the column, the records before keep
// no seal and are counted as such, and the chain starts after them.
TEST(Seals, AFileMadeBeforeSealsIsSealedFromItsNextRecordOn) {
  TempDir tmp;
  const std::string path = tmp.file("SEALED.DAT");
  {
    Tiny old(path);
    old.f.CREATE();
    for (int i = 1; i <= 4; ++i) old.add("Old" + std::to_string(i), "O" + std::to_string(i), i);
    old.f.CLOSE();
  }
  SealedTiny t(path);
  t.f.SHARE();
  EXPECT_EQ(ERRORCODE(), 46);
  t.f.BUILD();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  for (int i = 5; i <= 7; ++i) t.add(i);
  RecordFile::SealCheck check = t.f.checkSeals();
  EXPECT_EQ(check.records, 7);
  EXPECT_EQ(check.unsealedAtStart, 4);
  EXPECT_TRUE(check.breaks.empty());
  EXPECT_EQ(t.f.RECORDS(), 7);
}

}  // namespace
}  // namespace quarv::test
