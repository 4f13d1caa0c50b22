// Sealed files: every record chained to the one before it by a keyed seal,
// so that a record removed, altered or slipped in by another tool is found
// by its pointer.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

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
  void add(int n, std::string_view code = "") {
    f.clearBuffer();
    r.NAME = "Name" + std::to_string(n);
    r.CODE = code.empty() ? "C" + std::to_string(n) : std::string(code);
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
    const std::string path = (tmp / "SEALED.DAT");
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
  const std::string path = (tmp / "SEALED.DAT");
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
  const std::string path = (tmp / "SEALED.DAT");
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

// A sealed file whose seal is anchored in an enciphered keeper, as the
// access log's is in the user file.
struct Anchored {
  TempDir tmp;
  const std::string path = (tmp / "SEALED.DAT");
  Tiny keeper{(tmp / "KEEPER.DAT")};
  Anchored() {
    keeper.f.setCipherKey(std::make_shared<records::CipherKey>(
        "0123456789abcdef0123456789abcdef", std::string(16, 's'), records::KeyDerivation::Blake2b));
    keeper.f.CREATE();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    keeper.f.CLOSE();
  }
  std::unique_ptr<SealedTiny> station() {
    auto t = std::make_unique<SealedTiny>(path);
    t->f.setSealAnchor(&keeper.f);
    return t;
  }
  // Records 1 to n, the third of them a refusal.
  void fill(int n) {
    auto t = station();
    t->f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    for (int i = 1; i <= n; ++i) t->add(i, i == 3 ? "DENIED" : "");
    t->f.CLOSE();
  }
  RecordFile::SealCheck check() {
    auto t = station();
    t->f.BUILD();  // puts back the key triggers a tool dropped
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    return t->f.checkSeals();
  }
};

bool has(const RecordFile::SealCheck& c, Kind kind, long first, long last) {
  for (const auto& b : c.breaks)
    if (b.kind == kind && b.first == first && b.last == last) return true;
  return false;
}

TEST(SealAnchor, AStrippedCutOrEmptiedLogFallsShortOfItsAnchor) {
  struct Case {
    const char* what;
    std::string sql;
    std::vector<RecordFile::SealBreak> some;  // among the breaks found
  };
  const Case cases[] = {
      {"every seal stripped, records removed and a refusal blanked",
       "UPDATE records SET seal = NULL; DELETE FROM records WHERE ptr IN (1, 2, 7, 8, 9); "
       "UPDATE records SET data = replace(data, 'DENIED', 'C3    ') WHERE ptr = 3",
       {{Kind::Removed, 1, 2},
        {Kind::Unsealed, 3, 3},
        {Kind::Removed, 7, 9},
        {Kind::Unsealed, 15, 15}}},
      {"the newest cut, their pointers given back",
       "DELETE FROM records WHERE ptr > 10; UPDATE sqlite_sequence SET seq = 10",
       {{Kind::Removed, 11, 15}}},
      {"emptied", "DELETE FROM records; DELETE FROM sqlite_sequence", {{Kind::Removed, 1, 15}}},
  };
  for (const auto& c : cases) {
    Anchored a;
    a.fill(15);
    EXPECT_TRUE(a.check().breaks.empty()) << c.what;
    tamper(a.path, c.sql);
    RecordFile::SealCheck check = a.check();
    EXPECT_EQ(check.anchor.from, 1) << c.what;
    EXPECT_EQ(check.anchor.last, 15) << c.what;
    for (const auto& b : c.some)
      EXPECT_TRUE(has(check, b.kind, b.first, b.last))
          << c.what << ": " << b.first << "-" << b.last;
  }
}

// The log deleted and made again: its records go on after the anchored
// ones, chained to the anchored seal, and the gap stays told.
TEST(SealAnchor, ALogMadeAgainGoesOnAfterTheAnchoredRecords) {
  Anchored a;
  a.fill(15);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(a.path + suffix);
  {
    auto t = a.station();
    EXPECT_EQ(t->f.sealAnchor().last, 15);
    t->f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    EXPECT_TRUE(t->f.fallsShortOfItsAnchor());
    t->add(16);
    EXPECT_EQ(t->f.POINTER(), 16);
    EXPECT_FALSE(t->f.fallsShortOfItsAnchor());
    t->add(17);
    t->f.CLOSE();
  }
  RecordFile::SealCheck check = a.check();
  ASSERT_EQ(check.breaks.size(), 1u);
  EXPECT_TRUE(has(check, Kind::Removed, 1, 15));
  EXPECT_EQ(check.anchor.last, 17);
}

// Stations adding in turn, each through its own connection, move the
// anchor on in turn: it always covers the whole chain.
TEST(SealAnchor, StationsAddingInTurnKeepTheAnchorOnTheNewestRecord) {
  Anchored a;
  a.fill(2);
  auto one = a.station(), two = a.station();
  one->f.SHARE();
  two->f.SHARE();
  for (int i = 3; i <= 12; ++i) (i % 3 ? one : two)->add(i);
  one->f.CLOSE();
  two->f.CLOSE();
  RecordFile::SealCheck check = a.check();
  EXPECT_TRUE(check.breaks.empty());
  EXPECT_EQ(check.anchor.last, 12);
  EXPECT_EQ(check.newest, 12);
}

// Programs adding at the same time, each in its own process: every add
// moves the anchor on while it holds the file's write lock, so that the
// anchor ends on the newest record and the chain has no gap.
TEST(SealAnchor, ProcessesAddingAtOnceLeaveTheAnchorOnTheNewestRecord) {
  Anchored a;
  a.fill(1);
  constexpr int kProcesses = 4, kEach = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      auto t = a.station();
      if (!t->f.SHARE()) ::_exit(2);
      for (int i = 0; i < kEach; ++i) {
        t->f.clearBuffer();
        t->r.NAME = "P" + std::to_string(p);
        t->r.CODE = std::to_string(p * 1000 + i);
        t->r.NUM = 100 + p * 1000 + i;
        if (!t->f.ADD()) {
          std::fprintf(stderr, "child %d add %d: %d %s\n", p, i, ERRORCODE(), ERROR().c_str());
          ::_exit(3);
        }
      }
      t->f.CLOSE();
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  RecordFile::SealCheck check = a.check();
  EXPECT_TRUE(check.breaks.empty());
  EXPECT_EQ(check.records, 1 + kProcesses * kEach);
  EXPECT_EQ(check.anchor.last, 1 + kProcesses * kEach);
  EXPECT_EQ(check.newest, check.anchor.last);
}

// A file sealed before it had an anchor: the first anchor covers every
// record sealed before it, and the records before the seal stay unsealed.
TEST(SealAnchor, TheFirstAnchorCoversTheRecordsSealedBeforeIt) {
  Anchored a;
  {
    Tiny old(a.path);
    old.f.CREATE();
    for (int i = 1; i <= 3; ++i) old.add("Old" + std::to_string(i), "O" + std::to_string(i), i);
  }
  {
    SealedTiny unanchored(a.path);
    unanchored.f.BUILD();
    for (int i = 4; i <= 6; ++i) unanchored.add(i);
  }
  auto t = a.station();
  t->f.SHARE();
  t->add(7);
  EXPECT_EQ(t->f.sealAnchor().from, 4);
  t->f.CLOSE();
  tamper(a.path, "UPDATE records SET seal = NULL WHERE ptr = 5");
  RecordFile::SealCheck check = a.check();
  EXPECT_EQ(check.unsealedAtStart, 3);
  ASSERT_EQ(check.breaks.size(), 2u);
  EXPECT_TRUE(has(check, Kind::Unsealed, 5, 5));
  EXPECT_TRUE(has(check, Kind::Altered, 6, 6));  // its seal chained to the one taken away
}

}  // namespace
}  // namespace quarv::test
