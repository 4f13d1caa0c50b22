// Opening and creating files: missing, foreign, enciphered and damaged
// files, and keys rebuilt from the records.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "test_support.h"

namespace quarv::test {
namespace {

FileLayout withoutCreate() {
  FileLayout l = tinyLayout();
  l.mayCreate = false;
  return l;
}

// The raw database under a plain record file, for damaging it.
struct Raw {
  sqlite3* db = nullptr;
  explicit Raw(const std::string& path) { sqlite3_open(path.c_str(), &db); }
  ~Raw() { sqlite3_close(db); }
  int exec(const std::string& sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << (msg ? msg : "");
    sqlite3_free(msg);
    return rc;
  }
  long long value(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return v;
  }
};

class Files : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string path = (tmp / "TINY.DAT");
  Tiny t{path};
  std::vector<std::string> names() {
    std::vector<std::string> v;
    t.f.SET(t.byName);
    while (!t.f.isEOF()) {
      t.f.NEXT();
      if (ERRORCODE() != 0) break;
      v.push_back(t.r.NAME.str());
    }
    return v;
  }
  void makeFile(int records) {
    t.f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    t.f.beginBatch();
    for (int i = 0; i < records; ++i) {
      t.add("N" + std::to_string(100000 + (i * 7919) % records), "C" + std::to_string(i), i);
    }
    t.f.endBatch();
    t.f.CLOSE();
  }
};

TEST_F(Files, MissingFilesAndFolders) {
  t.f.OPEN();
  EXPECT_EQ(ERRORCODE(), 2);
  EXPECT_EQ(ERROR(), "FILE NOT FOUND");
  t.f.SHARE();
  EXPECT_EQ(ERRORCODE(), 2);
  t.f.BUILD();
  EXPECT_EQ(ERRORCODE(), 2);
  Tiny nowhere((tmp / "no/such/TINY.DAT"));
  nowhere.f.OPEN();
  EXPECT_EQ(ERRORCODE(), 3);
  nowhere.f.CREATE();
  EXPECT_EQ(ERRORCODE(), 3);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Files, CreateNeedsTheAttributeAndNeverReplacesAFile) {
  TinyRecord r;
  FileLayout l = withoutCreate();
  RecordFile f(l, &r, r.MEMO.bytes.data());
  f.setPath(path);
  f.CREATE();
  EXPECT_EQ(ERRORCODE(), 54);
  EXPECT_EQ(ERROR(), "NO CREATE ATTRIBUTE");
  EXPECT_FALSE(std::filesystem::exists(path));
  makeFile(3);
  std::string before = readAll(path);
  t.f.CREATE();
  EXPECT_EQ(ERRORCODE(), 5);
  EXPECT_EQ(readAll(path), before);
  t.f.OPEN();
  EXPECT_EQ(t.f.RECORDS(), 3);
}

TEST_F(Files, FilesThatAreNotOursAreReportedAndLeftAlone) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string foreign = (tmp / "foreign.db");
  {
    Raw raw(foreign);
    raw.exec("CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x')");
  }
  const Case cases[] = {
      {"empty", ""},
      {"text", std::string(4096, 'x') + "\r\nplain text\r\n"},
      {"another program's database", readAll(foreign)},
  };
  for (const auto& c : cases) {
    writeAll(path, c.bytes);
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), 36) << c.what;
    EXPECT_EQ(ERROR(), "INVALID DATA FILE");
    t.f.BUILD();
    EXPECT_EQ(ERRORCODE(), 36) << c.what;
    EXPECT_EQ(readAll(path), c.bytes) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << c.what;
  }
}

// An object that another tool planted in the schema could run inside
// every program that uses the file: such a file is not ours, whatever the
// way it is opened, and it is left as it is.
TEST_F(Files, AFileWithAPlantedSchemaObjectIsRefusedAndLeftAlone) {
  struct Case {
    const char* what;
    std::string plant;
  };
  const Case cases[] = {
      {"trigger", "CREATE TRIGGER wipe AFTER INSERT ON records BEGIN DELETE FROM records; END"},
      {"view", "CREATE VIEW everything AS SELECT * FROM records"},
      {"table", "CREATE TABLE notes(text)"},
      {"index", "CREATE INDEX mine ON records(memo)"},
      {"index in a key's name", "DROP INDEX key0; CREATE INDEX key0 ON records(memo)"},
      {"trigger in the layer's name",
       "DROP TRIGGER records_count_delete; CREATE TRIGGER records_count_delete AFTER DELETE ON "
       "records BEGIN DELETE FROM records; END"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    makeFile(5);
    { Raw(path).exec(c.plant); }
    const std::string bytes = readAll(path);
    for (auto open : {&RecordFile::OPEN, &RecordFile::SHARE, &RecordFile::BUILD}) {
      (t.f.*open)();
      EXPECT_EQ(ERRORCODE(), 36) << c.what;
      EXPECT_EQ(ERROR(), "INVALID DATA FILE") << c.what;
      EXPECT_FALSE(t.f.isOpen()) << c.what;
    }
    EXPECT_EQ(readAll(path), bytes) << c.what;
  }
}

// Planted while a station has the file open: the planted code never runs,
// and the write that would have fired it fails as a foreign file does.
TEST_F(Files, ATriggerPlantedWhileTheFileIsOpenNeverRuns) {
  makeFile(5);
  t.f.SHARE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  {
    Raw raw(path);
    raw.exec("CREATE TRIGGER wipe AFTER INSERT ON records BEGIN DELETE FROM records; END");
  }
  t.set("Planted", "P1", 999);
  t.f.ADD();
  EXPECT_EQ(ERRORCODE(), 36) << ERROR();
  t.f.CLOSE();
  EXPECT_EQ(Raw(path).value("SELECT count(*) FROM records"), 5);
}

// The key of a password depends on the way it is derived and on the salt;
// a file opens with the very key it was made with and no other, and the
// fixed salt of earlier files stays what setPassword uses.
TEST_F(Files, AFileOpensOnlyWithTheKeyItWasMadeWith) {
  using records::CipherKey;
  using records::KeyDerivation;
  const std::string salt(16, '\x5a'), otherSalt(16, '\x33');
  const std::string pw = "0123456789abcdefghijABCDEFGHIJkl";
  auto key = [&](const std::string& s, KeyDerivation how) {
    return std::make_shared<CipherKey>(pw, s, how);
  };
  struct Case {
    const char* what;
    records::SharedCipherKey made;
    records::SharedCipherKey right;
    records::SharedCipherKey wrong;
  };
  const Case cases[] = {
      {"keyed hash", key(salt, KeyDerivation::Blake2b), key(salt, KeyDerivation::Blake2b),
       key(otherSalt, KeyDerivation::Blake2b)},
      {"stretched", key(salt, KeyDerivation::Argon2id), key(salt, KeyDerivation::Argon2id),
       key(salt, KeyDerivation::Blake2b)},
      {"fixed salt", key("", KeyDerivation::Argon2id), nullptr, key(salt, KeyDerivation::Argon2id)},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    t.f.setCipherKey(c.made);
    t.f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << c.what << ": " << ERROR();
    t.add("Kept", "K1", 1);
    t.f.CLOSE();
    t.f.setCipherKey(c.wrong);
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), 12) << c.what;
    if (c.right) {
      t.f.setCipherKey(c.right);
    } else {
      t.f.setPassword(pw);
    }
    t.f.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << c.what << ": " << ERROR();
    EXPECT_EQ(t.f.RECORDS(), 1) << c.what;
    t.f.CLOSE();
  }
}

// Created readable by their owner alone, the engine's log files too.
TEST_F(Files, NewFilesAreTheirOwnersAlone) {
  ::umask(022);
  t.f.CREATE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  t.add("One", "O1", 1);
  for (const std::string& p : {path, path + "-wal"}) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
  }
}

// A statement that cannot be prepared or stepped, in record order or in
// any key's order, is an error code, never an end of the file.
TEST_F(Files, AReadThatFailsIsAnErrorInEveryOrderNeverAnEnd) {
  struct Case {
    const char* what;
    std::string damage;
    int order;  // -1 record order, else a key
  };
  const Case cases[] = {
      {"a key's index gone", "DROP INDEX key0", 0},
      {"the unique key's index gone", "DROP INDEX key2", 2},
      {"the records gone", "ALTER TABLE records RENAME TO gone", -1},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    makeFile(10);
    t.f.SHARE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    { Raw(path).exec(c.damage); }  // by another process, while the file is open
    for (bool forward : {true, false}) {
      c.order < 0 ? t.f.SET() : t.f.SET(t.f.key(c.order));
      bool end = forward ? t.f.isEOF() : t.f.isBOF();
      EXPECT_NE(ERRORCODE(), 0) << c.what;
      EXPECT_TRUE(end) << c.what;  // a loop ends, and the code says why
      forward ? t.f.NEXT() : t.f.PREVIOUS();
      EXPECT_NE(ERRORCODE(), 0) << c.what;
      EXPECT_NE(ERRORCODE(), 33) << c.what << ": " << ERROR();
    }
    t.f.CLOSE();
  }
}

// A file whose storage failed stays failed: every operation gives that
// failure at once and nothing is written, until CLOSE and a new OPEN. A
// refusal (a lock held for one read) is not kept.
TEST_F(Files, AStorageFailureIsKeptUntilTheFileIsClosed) {
  makeFile(5);
  struct Case {
    const char* what;
    int code;
    bool kept;
  };
  for (const Case c :
       {Case{"the disk", err::OsError, true}, Case{"a damaged page", err::InvalidDataFile, true},
        Case{"a lock for one read", err::RecordHeld, false}}) {
    ASSERT_TRUE(t.f.OPEN()) << ERROR();
    ASSERT_TRUE(t.f.SET(t.byName));
    t.f.injectReadFault(c.code, 2);
    EXPECT_TRUE(t.f.NEXT());
    EXPECT_TRUE(t.f.NEXT());
    bool end = false;
    EXPECT_EQ(t.f.atEOF(end).code(), c.code) << c.what;
    EXPECT_TRUE(end) << c.what;  // a loop ends, and its status says why
    EXPECT_EQ(t.f.GET(1).code(), c.kept ? c.code : 0) << c.what;
    EXPECT_EQ(t.f.failure().code(), c.kept ? c.code : 0) << c.what;
    t.set("ADDED", "ADD", 99);
    EXPECT_EQ(t.f.ADD().code(), c.kept ? c.code : 0) << c.what;
    EXPECT_EQ(t.f.SET().code(), c.kept ? c.code : 0) << c.what;
    EXPECT_EQ(ERRORCODE(), c.kept ? c.code : 0) << c.what;  // for the screens that show it
    t.f.injectReadFault(0);
    t.f.CLOSE();
    EXPECT_TRUE(t.f.failure()) << c.what;
    ASSERT_TRUE(t.f.OPEN()) << ERROR();
    long count = 0;
    EXPECT_TRUE(t.f.RECORDS(count));
    EXPECT_EQ(count, c.kept ? 5 : 6) << c.what;  // the failed file wrote nothing
    if (!c.kept) {
      t.f.clearBuffer();
      t.r.NAME = "ADDED";
      ASSERT_TRUE(t.f.GET(t.byName));
      ASSERT_TRUE(t.f.DELETE());
    }
    t.f.CLOSE();
  }
}

// In a folder that may not be written the engine cannot make the file's
// log beside it: that is access denied, not a missing file.
TEST_F(Files, AFolderThatMayNotBeWrittenIsAccessDeniedNotAMissingFile) {
  makeFile(3);
  pid_t pid = ::fork();
  if (pid == 0) {
    // As a user that the folder's modes bind (the superuser they do not).
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::chown(tmp.path().c_str(), kNobody, kNobody) != 0 ||
          ::chown(path.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 ||
          ::setuid(kNobody) != 0) {
        ::_exit(90);
      }
    }
    if (::chmod(tmp.path().c_str(), 0555) != 0) ::_exit(91);
    t.f.OPEN();
    int own = ERRORCODE();
    t.f.SHARE();
    int shared = ERRORCODE();
    ::_exit(own == 5 && shared == 5 ? 0 : own);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod(tmp.path().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "error code of OPEN";
}

TEST_F(Files, ALayoutOfAnotherRecordLengthIsRefused) {
  makeFile(1);
  FileLayout l = tinyLayout();
  l.recordLength = 22;
  l.fields.pop_back();
  TinyRecord r;
  RecordFile f(l, &r, r.MEMO.bytes.data());
  f.setPath(path);
  f.OPEN();
  EXPECT_EQ(ERRORCODE(), 47);
}

TEST_F(Files, OwnerPasswordsEncipherEveryPageAndLogFrame) {
  const std::string secret = "ZEBRAFINCH";
  t.f.setPassword("Walnut");
  t.f.CREATE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  for (int i = 0; i < 200; ++i)
    t.add(secret.substr(0, 8) + std::to_string(i), "C" + std::to_string(i), i, secret);
  // While the file is open its latest pages are in the log.
  ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
  std::string bytes = readAll(path) + readAll(path + "-wal") + readAll(path + "-shm");
  EXPECT_EQ(bytes.find("ZEBRAFIN"), std::string::npos);
  EXPECT_EQ(bytes.find("SQLite format"), std::string::npos);
  t.f.CLOSE();
  EXPECT_EQ(readAll(path).find("ZEBRAFIN"), std::string::npos);

  // The same check sees the text of a file without a password.
  Tiny plain((tmp / "PLAIN.DAT"));
  plain.f.CREATE();
  plain.add(secret, "C", 1, secret);
  plain.f.CLOSE();
  EXPECT_NE(readAll((tmp / "PLAIN.DAT")).find(secret), std::string::npos);
}

TEST_F(Files, AWrongOrMissingPasswordIsReportedAndTheFileLeftAlone) {
  t.f.setPassword("Walnut");
  makeFile(5);
  std::string before = readAll(path);
  // Without a password an enciphered file cannot be told from any other
  // file of random bytes.
  for (auto [wrong, code] : {std::pair{"Chestnut", 12}, {"walnut", 12}, {"", 36}}) {
    t.f.setPassword(wrong);
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), code) << wrong;
    t.f.BUILD();
    EXPECT_EQ(ERRORCODE(), code) << wrong;
    EXPECT_EQ(readAll(path), before) << wrong;
  }
  t.f.setPassword("Walnut");
  t.f.SHARE();
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(t.f.RECORDS(), 5);
  t.f.CLOSE();
  // A plain file where an enciphered one is expected.
  Tiny plain((tmp / "PLAIN.DAT"));
  plain.f.CREATE();
  plain.f.CLOSE();
  plain.f.setPassword("Walnut");
  plain.f.OPEN();
  EXPECT_EQ(ERRORCODE(), 12);
}

TEST_F(Files, KeysThatCannotBeTrustedAre46UntilRebuilt) {
  struct Case {
    const char* what;
    std::string damage;
  };
  const Case cases[] = {
      {"index dropped", "DROP INDEX key0"},
      {"unique index dropped", "DROP INDEX key1_unique"},
      {"key column changed behind the triggers",
       "DROP TRIGGER records_keys_update; UPDATE records SET k0 = x'00' WHERE ptr = 3"},
      {"key definitions changed", "UPDATE keydefs SET def = 'image 0' WHERE idx = 2"},
      {"count wrong",
       "UPDATE meta SET value = 99 WHERE name = 'records'; "
       "UPDATE meta SET value = 'suspect' WHERE name = 'state'"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    makeFile(40);
    { Raw(path).exec(c.damage); }
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), 46) << c.what;
    EXPECT_EQ(ERROR(), "KEY FILE MUST BE REBUILT");
    EXPECT_FALSE(t.f.isOpen());
    t.f.BUILD();
    ASSERT_EQ(ERRORCODE(), 0) << c.what << ": " << ERROR();
    EXPECT_TRUE(t.f.isOpen());
    std::vector<std::string> v = names();
    EXPECT_EQ(v.size(), 40u) << c.what;
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << c.what;
    EXPECT_EQ(t.f.RECORDS(), 40) << c.what;
    t.f.verifyKeys();
    EXPECT_EQ(ERRORCODE(), 0) << c.what;
    t.f.CLOSE();
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), 0) << c.what;
    t.f.CLOSE();
  }
}

TEST_F(Files, AnOutsideToolCannotWriteRecordsPastTheKeys) {
  makeFile(3);
  Raw raw(path);
  char* msg = nullptr;
  int rc =
      sqlite3_exec(raw.db, "UPDATE records SET data = data WHERE ptr = 1", nullptr, nullptr, &msg);
  EXPECT_NE(rc, SQLITE_OK);
  sqlite3_free(msg);
  EXPECT_EQ(raw.value("SELECT count(*) FROM records"), 3);  // but it can read them
}

// An index whose pages are sound and whose definition reads as the
// layer's, but which leaves out a row of the table: only reading the
// index against the table finds it.
TEST_F(Files, AnIndexThatMissesARowIsFoundByTheFullCheck) {
  for (const char* index : {"key0", "key1_unique"}) {
    std::filesystem::remove(path);
    makeFile(40);
    {
      Raw raw(path);
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(raw.db, "SELECT sql FROM sqlite_master WHERE name = ?", -1, &s, nullptr);
      sqlite3_bind_text(s, 1, index, -1, SQLITE_STATIC);
      ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
      std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      sqlite3_finalize(s);
      std::string quoted;
      for (char c : sql) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      raw.exec(std::string("DROP INDEX ") + index + "; " + sql + " AND ptr <> 3; " +
               "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = '" + quoted +
               "' WHERE name = '" + index + "'; PRAGMA writable_schema = OFF; " +
               "UPDATE meta SET value = 'suspect' WHERE name = 'state'");
    }
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), 46) << index;
    t.f.BUILD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    t.f.verifyKeys();
    EXPECT_EQ(ERRORCODE(), 0) << index;
    EXPECT_EQ(names().size(), 40u);
    t.f.CLOSE();
  }
}

// An index that carries the records holds a copy of each: a copy that
// differs from its record in one byte, in a page that is otherwise sound,
// is found by the full check.
TEST_F(Files, AnIndexCopyOfARecordThatDiffersIsFoundByTheFullCheck) {
  t.f.CREATE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  t.add("N1", "C1", 1);
  t.add("N2", "C2", 2, "COPY-OF-MEMO");
  t.add("N3", "C3", 3);
  t.f.CLOSE();
  long long root = 0;
  {
    Raw raw(path);
    root = raw.value("SELECT rootpage FROM sqlite_master WHERE name = 'key0'");
    raw.exec("UPDATE meta SET value = 'suspect' WHERE name = 'state'");
  }
  ASSERT_GT(root, 1);
  // Three small records: the index is its root page alone.
  std::string bytes = readAll(path);
  const std::size_t page = (root - 1) * 4096;
  const std::size_t at = bytes.find("COPY-OF-MEMO", page);
  ASSERT_LT(at, page + 4096) << "the memo is not in the index's page";
  bytes[at] = 'K';
  writeAll(path, bytes);
  t.f.OPEN();
  EXPECT_EQ(ERRORCODE(), 46) << ERROR();
  t.f.BUILD();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  t.f.verifyKeys();
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(Files, ADamagedIndexPageIsFoundAndRebuilt) {
  makeFile(3000);
  long long root = 0;
  {
    Raw raw(path);
    root = raw.value("SELECT rootpage FROM sqlite_master WHERE name = 'key0'");
  }
  ASSERT_GT(root, 1);
  // Garbage over the index's root page (4096-byte pages).
  std::string bytes = readAll(path);
  for (int i = 100; i < 4096; ++i) bytes[(root - 1) * 4096 + i] = static_cast<char>(i * 37);
  writeAll(path, bytes);
  t.f.OPEN();
  EXPECT_EQ(ERRORCODE(), 46) << ERROR();
  t.f.BUILD();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  std::vector<std::string> v = names();
  EXPECT_EQ(v.size(), 3000u);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  t.f.verifyKeys();
  EXPECT_EQ(ERRORCODE(), 0);
}

// A long check or rebuild tells its steps, each with the units it will
// count: records, or the entries its indexes hold (a key that leaves
// blank records out has fewer, a unique key has two indexes).
TEST_F(Files, ACheckAndARebuildTellTheirStepsAndCounts) {
  makeFile(10000);
  t.f.OPEN();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  for (int i = 0; i < 3; ++i) t.add("", "", 20000 + i);  // in key 2 only
  struct Told {
    std::string step, unit;
    long done, total;
  };
  std::vector<Told> told;
  const ProgressHook hook = [&](const WorkProgress& p) {
    if (told.empty() || told.back().step != p.step)
      told.push_back({std::string(p.step), std::string(p.unit), p.done, p.total});
    EXPECT_GE(p.done, told.back().done) << p.step;
    told.back().done = p.done;
  };
  // The entries of the keys: by name, by code and name (unique), by number (unique).
  const long entries = 10000 + 2 * 10000 + 2 * 10003;
  struct Step {
    const char* step;
    const char* unit;
    long total;
    bool countedToTheEnd;
  };
  auto expectSteps = [&](const std::vector<Step>& want) {
    ASSERT_EQ(told.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].step);
      EXPECT_EQ(told[i].step, want[i].step);
      EXPECT_EQ(told[i].unit, want[i].unit);
      EXPECT_EQ(told[i].total, want[i].total);
      EXPECT_LE(told[i].done, want[i].total);
      if (want[i].countedToTheEnd) {
        EXPECT_EQ(told[i].done, want[i].total);
      }
      if (want[i].total > 8192) {
        EXPECT_GT(told[i].done, 0);  // counted on the way
      }
    }
  };

  t.f.verifyKeys(hook);
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  // The table is read once (its keys compared and its side of the digests
  // made), then every index once.
  expectSteps({{"reading the records", "records", 10003, false},
               {"checking the pages", "records", 0, false},
               {"comparing the indexes", "key entries", entries, false}});

  t.f.CLOSE();
  told.clear();
  t.f.BUILD(hook);
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  expectSteps({{"dropping the old keys", "indexes", 5, true},
               {"computing the keys", "records", 10003, false},
               {"making the keys", "key entries", entries, true},
               {"writing", "records", 0, false}});

  // Without a hook nothing is told, and the hook is not kept.
  told.clear();
  t.f.verifyKeys();
  EXPECT_EQ(ERRORCODE(), 0);
  EXPECT_TRUE(told.empty());
  t.f.CLOSE();
}

}  // namespace
}  // namespace quarv::test
