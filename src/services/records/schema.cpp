// Opening, creating, checking and rebuilding the database file of a record
// file (its tables are described in record_file_impl.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "services/records/cipher_key.h"
#include "services/records/key_image.h"
#include "services/records/open_files.h"
#include "services/records/record_file_impl.h"
#include "services/records/schema_objects.h"
#include "services/values/error.h"

namespace quarv {

using records::Statement;

namespace {

constexpr int kFormat = 1;
// Records and memos up to this size travel inside each key's index.
constexpr int kCoveringLimit = 1000;
constexpr char kSqliteMagic[16] = "SQLite format 3";  // with its NUL: 16 bytes

// Sleeps briefly between tries so that a waiting process gets the lock
// soon after it is free, even while others take it in quick turns.
int busyWait(void* arg, int) {
  auto* im = static_cast<RecordFile::Impl*>(arg);
  if (std::chrono::steady_clock::now() >= im->deadline) return 0;
  thread_local std::minstd_rand rng(static_cast<unsigned>(::getpid()));
  std::this_thread::sleep_for(std::chrono::microseconds(50 + rng() % 250));
  return 1;
}

// quarv_key(i, data): the image of key i of the record, NULL when the key
// leaves the record out. The triggers of the file call it on every write.
void keyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* im = static_cast<RecordFile::Impl*>(sqlite3_user_data(ctx));
  int i = sqlite3_value_int(argv[0]);
  const void* data = sqlite3_value_blob(argv[1]);
  int n = sqlite3_value_bytes(argv[1]);
  const FileLayout& l = im->layout;
  if (i < 0 || i >= static_cast<int>(l.keys.size()) || data == nullptr || n != l.recordLength) {
    sqlite3_result_error(ctx, "record does not match its layout", -1);
    return;
  }
  const KeyDef& k = l.keys[i];
  auto* p = static_cast<const unsigned char*>(data);
  im->countCall();
  if (k.excludeBlank && records::keyIsBlank(l, k, p)) {
    sqlite3_result_null(ctx);
    return;
  }
  if (im->progress && static_cast<size_t>(i) < im->keyEntries.size()) ++im->keyEntries[i];
  std::string img;
  records::keyImage(l, k, p, img);
  sqlite3_result_blob(ctx, img.data(), static_cast<int>(img.size()), SQLITE_TRANSIENT);
}

bool isCorrupt(int rc) { return (rc & 0xFF) == SQLITE_CORRUPT; }

// quarv_digest(ptr, blob ...): an aggregate whose value depends on the
// rows it is given and not on their order: the sum, modulo 2^64, of a
// 64-bit hash of each row's values. A table and an index that hold the
// same rows give the same digest; one row more, less or different gives
// another (but for a chance of 2^-64).
std::uint64_t mix(std::uint64_t h) {  // the finaliser of splitmix64
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

// The hash of one row: its pointer, then each value's length (-1 for
// NULL) and the hash of its bytes (the digests hash every record once per
// index on each side: the bytes go through a hash made for speed).
class RowHash {
 public:
  explicit RowHash(std::int64_t ptr) { word(static_cast<std::uint64_t>(ptr)); }
  void value(const void* p, int n) {
    word(static_cast<std::uint64_t>(static_cast<std::int64_t>(n)));
    word(XXH3_64bits(p, static_cast<std::size_t>(n)));
  }
  void null() { word(~0ull); }
  std::uint64_t result() const { return mix(h_); }

 private:
  void word(std::uint64_t w) { h_ = (h_ ^ mix(w + 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull; }
  std::uint64_t h_ = 1469598103934665603ull;
};

void digestStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(ctx, sizeof(std::uint64_t)));
  if (!sum) return sqlite3_result_error_nomem(ctx);
  RowHash h(sqlite3_value_int64(argv[0]));
  for (int i = 1; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      h.null();
    } else {
      const void* p = sqlite3_value_blob(argv[i]);
      h.value(p, sqlite3_value_bytes(argv[i]));
    }
  }
  *sum += h.result();
  static_cast<RecordFile::Impl*>(sqlite3_user_data(ctx))->countCall();
}

void digestFinal(sqlite3_context* ctx) {
  auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(ctx, 0));
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(sum ? *sum : 0));
}

}  // namespace

void RecordFile::Impl::beginStep(std::string_view step, long total, std::string_view unit,
                                 long perUnit) {
  if (!progress) return;
  work = {.step = step, .unit = unit, .done = 0, .total = total};
  callsPerUnit = std::max(1L, perUnit);
  calls = 0;
  tellProgress();
}

void RecordFile::Impl::countUnits(long units) {
  if (!progress) return;
  calls += units * callsPerUnit;
  tellProgress();
}

void RecordFile::Impl::tellProgress() {
  work.done = calls / callsPerUnit;
  (*progress)(work);
}

long RecordFile::Impl::indexEntries(size_t key) const {
  if (key >= keyEntries.size()) return 0;
  return keyEntries[key] * (layout.keys[key].unique ? 2 : 1);
}

long RecordFile::Impl::indexEntries() const {
  long entries = 0;
  for (size_t i = 0; i < layout.keys.size(); ++i) entries += indexEntries(i);
  return entries;
}

std::string RecordFile::Impl::indexSql(int i) const { return records::keyIndexSql(i, covering); }

std::string RecordFile::Impl::uniqueIndexSql(int i) const { return records::uniqueKeyIndexSql(i); }

std::string RecordFile::Impl::triggerSql(bool insert) const {
  return records::keysTriggerSql(insert, layout.keys.size());
}

std::string RecordFile::Impl::countTriggerSql(bool insert) const {
  return records::countTriggerSql(insert);
}

int RecordFile::Impl::createSchemaObjects(sqlite3* c) {
  // The indexes first, each counted as it is made: they are the long part.
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    int rc = records::execute(c, indexSql(static_cast<int>(i)).c_str());
    if (rc == SQLITE_OK && layout.keys[i].unique)
      rc = records::execute(c, uniqueIndexSql(static_cast<int>(i)).c_str());
    if (rc != SQLITE_OK) return rc;
    countUnits(indexEntries(i));
  }
  std::vector<std::string> sql;
  if (!layout.keys.empty()) {
    sql.push_back(triggerSql(true));
    sql.push_back(triggerSql(false));
  }
  sql.push_back(countTriggerSql(true));
  sql.push_back(countTriggerSql(false));
  for (const auto& s : sql) {
    int rc = records::execute(c, s.c_str());
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

int RecordFile::Impl::configureConnection(sqlite3* c, bool exclusive) {
  sqlite3_extended_result_codes(c, 1);
  sqlite3_busy_handler(c, busyWait, this);
  sqlite3_set_authorizer(c, records::authorizeStatement, nullptr);
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int rc = SQLITE_OK;
  if (key) {
    const std::string& text = key->pragmaText();
    if (text.empty()) return SQLITE_NOMEM;
    rc = sqlite3_key_v2(c, "main", text.data(), static_cast<int>(text.size()));
    if (rc == SQLITE_OK) rc = records::execute(c, "PRAGMA cipher_page_size = 4096");
  }
  if (rc == SQLITE_OK && exclusive && !lock.onNetworkFileSystem()) {
    // No other process may use the file: keep the engine's lock for the
    // whole run and its log index in private memory.
    rc = records::execute(c, "PRAGMA locking_mode = EXCLUSIVE");
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(c, "quarv_key", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this,
                                    keyFunction, nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(c, "quarv_digest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this,
                                    nullptr, digestStep, digestFinal, nullptr);
  }
  return rc;
}

void RecordFile::Impl::close() {
  broken = 0;  // a file opened again starts without the failure it met
  brokenText.clear();
  if (db == nullptr) {
    lock.release();
    return;
  }
  resetStreams();
  if (!sqlite3_get_autocommit(db)) records::execute(db, "ROLLBACK");
  holding = batch = snapshot = false;
  dueAnchor = {};
  keeper.reset();
  endBulk();
  getByPtr.finalize();
  insert.finalize();
  update.finalize();
  erase.finalize();
  count.finalize();
  setSuspect.finalize();
  lastSeal.finalize();
  for (auto* s : {&recFwdFrom, &recFwdAfter, &recBwdFrom, &recBwdAfter}) s->finalize();
  for (auto* s : {&beginRead, &pinRead, &commitRead}) s->finalize();
  keyStmts.clear();
  sqlite3_close_v2(db);
  db = nullptr;
  // Only after the engine has let go of the file: closing a descriptor of
  // a file drops every lock that this process holds on it.
  lock.release();
  records::forgetOpenFile(this);
  current = 0;
  order = -1;
  fwd = bwd = {};
  fwdSync = bwdSync = false;
}

void RecordFile::Impl::markSuspect() {
  // Best effort: the damage may keep even this write from working.
  if (db == nullptr || !sqlite3_get_autocommit(db)) return;
  resetStreams();
  records::execute(db, "UPDATE meta SET value = 'suspect' WHERE name = 'state'");
}

// Opening, in its steps: lock the file, look at it before the engine does,
// connect, read the file's description of itself, check it and its schema,
// choose the journal, and check the keys (BUILD remakes them instead).
// Each step gives 0 or the code that refuses the file, which is then closed.
int RecordFile::Impl::open(bool exclusive, bool forBuild) {
  close();
  covering = layout.recordLength + layout.memoSize() <= kCoveringLimit;
  const std::string p = path.empty() ? std::string(layout.diskName) : path;
  if (int code = lock.acquire(p, exclusive)) return code;
  std::map<std::string, std::string> meta;
  int code = lookAtFile();
  if (code == 0) code = connect(p, exclusive);
  if (code == 0) code = readDescription(meta);
  if (code == 0) code = checkDescription(meta);
  if (code == 0) code = useJournal();
  if (code == 0) {
    records::execute(db, "PRAGMA synchronous = FULL");
    records::execute(db, "PRAGMA cache_size = -65536");
    keyStmts = std::vector<records::OrderStatements>(layout.keys.size());
    images.assign(layout.keys.size(), std::string());
    shared = !exclusive;
    if (!forBuild) code = meta["state"] == "ok" ? verifyStructure() : deepCheck();
  }
  if (code != 0) {
    close();
    setErrorCode(code);  // an operating system's text stays with it
    return code;
  }
  records::rememberOpenFile(this);
  setErrorCode(err::None);
  return err::None;
}

int RecordFile::Impl::lookAtFile() {
  // Before the engine sees the file, so that a file that is not ours is
  // never written to (the engine would make an empty file a new database).
  unsigned char head[16];
  long long size = 0;
  bool plain = lock.readHeader(head, 16, size) && std::memcmp(head, kSqliteMagic, 16) == 0;
  if (size < 512) return err::InvalidDataFile;
  if (!key && !plain) return err::InvalidDataFile;
  if (key && plain) return err::InvalidAccessCode;
  return err::None;
}

int RecordFile::Impl::connect(const std::string& file, bool exclusive) {
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = configureConnection(db, exclusive);
  return rc == SQLITE_OK ? err::None : records::reportEngineError(db, rc);
}

int RecordFile::Impl::readDescription(std::map<std::string, std::string>& meta) {
  Statement s;
  int rc = s.prepare(db, "SELECT name, value FROM meta");
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = s.step();
    if (rc == SQLITE_ROW) meta[s.columnText(0)] = s.columnText(1);
  }
  if (rc == SQLITE_DONE) return err::None;
  // A wrong key and a foreign file look alike: pages that do not
  // authenticate. A foreign database has no meta table.
  if (key && ((rc & 0xFF) == SQLITE_NOTADB || isCorrupt(rc))) return err::InvalidAccessCode;
  if ((rc & 0xFF) == SQLITE_BUSY) return err::AccessDenied;
  if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_ERROR || isCorrupt(rc)) {
    return err::InvalidDataFile;
  }
  return records::reportEngineError(db, rc);
}

int RecordFile::Impl::checkDescription(std::map<std::string, std::string>& meta) {
  if (int code = checkSchemaObjects()) return code;
  if (meta["format"] != std::to_string(kFormat) || meta.count("records") == 0) {
    return err::InvalidDataFile;
  }
  if (meta["recordLength"] != std::to_string(layout.recordLength)) return 47;
  if (meta["memoSize"] != std::to_string(layout.memoSize())) return err::InvalidMemoFile;
  return err::None;
}

int RecordFile::Impl::useJournal() {
  // The write-ahead log where the file system supports it, the rollback
  // journal on network file systems; every commit synced either way.
  bool network = lock.onNetworkFileSystem();
  Statement s;
  std::string mode;
  if (s.prepare(db, "PRAGMA journal_mode") == SQLITE_OK && s.step() == SQLITE_ROW) {
    mode = s.columnText(0);
  }
  s.finalize();
  if (mode == (network ? "delete" : "wal")) return err::None;
  int rc =
      records::execute(db, network ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL");
  return rc == SQLITE_OK ? err::None : records::reportEngineError(db, rc);
}

int RecordFile::Impl::checkSchemaObjects() {
  Statement s;
  int rc = s.prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_master");
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = s.step();
    if (rc == SQLITE_ROW &&
        !records::isOwnSchemaObject(s.columnText(0), s.columnText(1), s.columnText(2),
                                    s.columnText(3), s.columnIsNull(3))) {
      return err::InvalidDataFile;
    }
  }
  return rc == SQLITE_DONE ? err::None : records::reportEngineError(db, rc);
}

int RecordFile::Impl::verifyStructure() {
  const size_t n = layout.keys.size();
  // Columns.
  std::set<std::string> cols;
  {
    Statement s;
    if (s.prepare(db, "PRAGMA table_info(records)") != SQLITE_OK) return err::InvalidDataFile;
    while (s.step() == SQLITE_ROW) cols.insert(s.columnText(1));
  }
  if (!cols.count("ptr") || !cols.count("data") || !cols.count("memo")) return err::InvalidDataFile;
  // A log made before its records were sealed gets the column from BUILD.
  if (layout.sealed && !cols.count("seal")) return err::KeyMustBeRebuilt;
  for (size_t i = 0; i < n; ++i) {
    if (!cols.count(records::keyColumn(static_cast<int>(i)))) return err::KeyMustBeRebuilt;
  }
  // Definitions the keys were built from.
  {
    Statement s;
    if (s.prepare(db, "SELECT idx, name, def FROM keydefs ORDER BY idx") != SQLITE_OK) {
      return err::KeyMustBeRebuilt;
    }
    size_t i = 0;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
      if (i >= n || s.columnInt(0) != static_cast<long long>(i) ||
          s.columnText(1) != layout.keys[i].name ||
          s.columnText(2) != records::keyDefinition(layout, layout.keys[i], covering)) {
        return err::KeyMustBeRebuilt;
      }
      ++i;
    }
    if (rc != SQLITE_DONE || i != n) return err::KeyMustBeRebuilt;
  }
  // Indexes and triggers, exactly as this program makes them.
  std::map<std::string, std::string> want;
  for (size_t i = 0; i < n; ++i) {
    want["key" + std::to_string(i)] = indexSql(static_cast<int>(i));
    if (layout.keys[i].unique) {
      want["key" + std::to_string(i) + "_unique"] = uniqueIndexSql(static_cast<int>(i));
    }
  }
  if (n > 0) {
    want["records_keys_insert"] = triggerSql(true);
    want["records_keys_update"] = triggerSql(false);
  }
  want["records_count_insert"] = countTriggerSql(true);
  want["records_count_delete"] = countTriggerSql(false);
  std::map<std::string, std::string> have;
  {
    Statement s;
    if (s.prepare(db,
                  "SELECT name, sql FROM sqlite_master WHERE tbl_name = 'records' AND "
                  "type IN ('index', 'trigger') AND sql IS NOT NULL") != SQLITE_OK) {
      return err::InvalidDataFile;
    }
    while (s.step() == SQLITE_ROW) have[s.columnText(0)] = s.columnText(1);
  }
  if (have != want) return err::KeyMustBeRebuilt;
  // The ends of every key: a damaged index shows at its root and edges.
  for (size_t i = 0; i < n; ++i) {
    for (const char* dir : {"", " DESC"}) {
      Statement s;
      std::string k = records::keyColumn(static_cast<int>(i));
      std::string sql = "SELECT ptr, data FROM records INDEXED BY key" + std::to_string(i) +
                        " WHERE " + k + " IS NOT NULL ORDER BY " + k + dir + ", ptr" + dir +
                        " LIMIT 2";
      int rc = s.prepare(db, sql);
      while (rc == SQLITE_OK || rc == SQLITE_ROW) rc = s.step();
      if (rc != SQLITE_DONE) return err::KeyMustBeRebuilt;
    }
  }
  return err::None;
}

// The indexes of the keys, each with the columns its digest covers: a
// key's order carries the record and memo when the file is covering.
std::vector<RecordFile::Impl::IndexDigest> RecordFile::Impl::indexDigests() const {
  std::vector<IndexDigest> out;
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    out.push_back({"key" + std::to_string(i), static_cast<int>(i), covering});
    if (layout.keys[i].unique)
      out.push_back({"key" + std::to_string(i) + "_unique", static_cast<int>(i), false});
  }
  return out;
}

int RecordFile::Impl::compareIndexDigests(const std::vector<IndexDigest>& indexes) {
  // Each index is read once, in its order, against the table's side
  // computed while the records were read.
  beginStep("comparing the indexes", indexEntries(), "key entries");
  for (const IndexDigest& d : indexes) {
    const std::string k = records::keyColumn(d.key);
    const std::string columns = d.withRecord ? "ptr, " + k + ", data, memo" : "ptr, " + k;
    Statement s;
    if (s.prepare(db, "SELECT count(*), quarv_digest(" + columns + ") FROM records INDEXED BY " +
                          d.index + " WHERE " + k + " IS NOT NULL") != SQLITE_OK ||
        s.step() != SQLITE_ROW || s.columnInt(0) != d.count ||
        static_cast<std::uint64_t>(s.columnInt(1)) != d.sum)
      return err::KeyMustBeRebuilt;
  }
  return err::None;
}

int RecordFile::Impl::deepCheck() {
  const long records = static_cast<long>(storedCount());
  const size_t keys = layout.keys.size();
  std::vector<IndexDigest> indexes = indexDigests();
  // The records first: when they cannot all be read, no rebuild helps.
  // The one reading of the table also compares every key column with the
  // image of its record and makes the table's side of every index's
  // digest.
  beginStep("reading the records", records);
  keyEntries.assign(keys, 0);
  bool keysAgree = true;
  {
    std::string sql = "SELECT ptr, data, memo";
    for (size_t i = 0; i < keys; ++i) sql += ", " + records::keyColumn(static_cast<int>(i));
    Statement s;
    int rc = s.prepare(db, sql + " FROM records NOT INDEXED");
    std::string image;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = s.step();
      countCall();
      if (rc != SQLITE_ROW) continue;
      const long long ptr = s.columnInt(0);
      std::string_view data = s.columnBlob(1), memo = s.columnBlob(2);
      const bool memoNull = s.columnIsNull(2);
      if (data.size() != static_cast<size_t>(layout.recordLength)) return err::InvalidDataFile;
      auto* p = reinterpret_cast<const unsigned char*>(data.data());
      for (IndexDigest& d : indexes) {
        const int col = 3 + d.key;
        if (s.columnIsNull(col)) continue;
        std::string_view stored = s.columnBlob(col);
        RowHash h(ptr);
        h.value(stored.data(), static_cast<int>(stored.size()));
        if (d.withRecord) {
          h.value(data.data(), static_cast<int>(data.size()));
          if (memoNull) {
            h.null();
          } else {
            h.value(memo.data(), static_cast<int>(memo.size()));
          }
        }
        d.sum += h.result();
        ++d.count;
      }
      for (size_t i = 0; i < keys && keysAgree; ++i) {
        const KeyDef& k = layout.keys[i];
        const bool stored = !s.columnIsNull(3 + static_cast<int>(i));
        if (k.excludeBlank && records::keyIsBlank(layout, k, p)) {
          keysAgree = !stored;
          continue;
        }
        ++keyEntries[i];
        image.clear();
        records::keyImage(layout, k, p, image);
        keysAgree = stored && s.columnBlob(3 + static_cast<int>(i)) == image;
      }
    }
    if (rc != SQLITE_DONE) return err::InvalidDataFile;
  }
  // The pages of every tree sound (the engine's quick check, which reads
  // each page once); that every index holds exactly the rows of the table
  // is checked by the digests, each index read once in its order instead
  // of every row looked up in every index.
  beginStep("checking the pages");
  bool sound = true;
  {
    Statement s;
    int rc = s.prepare(db, "PRAGMA quick_check");
    int rows = 0;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = s.step();
      if (rc == SQLITE_ROW && (rows++ > 0 || s.columnText(0) != "ok")) sound = false;
    }
    if (rc != SQLITE_DONE) sound = false;
  }
  if (!sound) return err::KeyMustBeRebuilt;
  if (int code = verifyStructure()) return code;
  if (!keysAgree) return err::KeyMustBeRebuilt;
  Statement s;
  if (int code = compareIndexDigests(indexes)) return code;
  if (s.prepare(db,
                "SELECT (SELECT count(*) FROM records) = (SELECT value FROM meta WHERE "
                "name = 'records')") != SQLITE_OK ||
      s.step() != SQLITE_ROW || s.columnInt(0) != 1) {
    return err::KeyMustBeRebuilt;
  }
  s.finalize();
  records::execute(db, "UPDATE meta SET value = 'ok' WHERE name = 'state'");
  return err::None;
}

namespace {

// The steps of a rebuild in place. Each runs inside the rebuild's
// transaction and answers the engine's code.

// Drops every index and trigger of the records table, counting the
// indexes (their pages are freed one by one: a drop takes its time).
int dropKeyObjects(sqlite3* db, RecordFile::Impl& m) {
  std::vector<std::pair<std::string, std::string>> objects;
  Statement s;
  int rc = s.prepare(db,
                     "SELECT type, name FROM sqlite_master WHERE tbl_name = 'records' AND "
                     "type IN ('index', 'trigger') AND sql IS NOT NULL");
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = s.step();
    if (rc == SQLITE_ROW) objects.emplace_back(s.columnText(0), s.columnText(1));
  }
  if (rc != SQLITE_DONE) return rc;
  s.finalize();
  m.beginStep("dropping the old keys",
              static_cast<long>(std::count_if(objects.begin(), objects.end(),
                                              [](const auto& o) { return o.first == "index"; })),
              "indexes");
  for (const auto& [type, name] : objects) {
    std::string sql =
        (type == "index" ? "DROP INDEX " : "DROP TRIGGER ") + records::quoteIdentifier(name);
    if ((rc = records::execute(db, sql.c_str())) != SQLITE_OK) return rc;
    if (type == "index") m.countUnits(1);
  }
  return SQLITE_OK;
}

int columnsOfRecords(sqlite3* db, std::set<std::string>& cols) {
  Statement s;
  int rc = s.prepare(db, "PRAGMA table_info(records)");
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = s.step();
    if (rc == SQLITE_ROW) cols.insert(s.columnText(1));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Adds the key columns (and a log's seal) that are missing, computes every
// key column anew from the record bytes and empties the columns of keys
// that the layout no longer has.
int recomputeKeyColumns(sqlite3* db, const FileLayout& layout, std::set<std::string> cols) {
  int rc = SQLITE_OK;
  std::string set;
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    std::string k = records::keyColumn(static_cast<int>(i));
    if (!cols.count(k)) {
      std::string sql = "ALTER TABLE records ADD COLUMN " + k + " BLOB";
      if ((rc = records::execute(db, sql.c_str())) != SQLITE_OK) return rc;
    }
    cols.erase(k);
    set += (set.empty() ? "" : ", ") + k + " = quarv_key(" + std::to_string(i) + ", data)";
  }
  // The records before hold no seal: the chain starts after them.
  if (layout.sealed && !cols.count("seal") &&
      (rc = records::execute(db, "ALTER TABLE records ADD COLUMN seal BLOB")) != SQLITE_OK) {
    return rc;
  }
  cols.erase("seal");
  for (const auto& c : cols) {
    if (c != "ptr" && c != "data" && c != "memo") {
      set += (set.empty() ? "" : ", ") + records::quoteIdentifier(c) + " = NULL";
    }
  }
  if (set.empty()) return SQLITE_OK;
  std::string sql = "UPDATE records SET " + set;
  return records::execute(db, sql.c_str());
}

// The key definitions the file is now built with, and its record count.
int recordKeyDefinitions(sqlite3* db, const FileLayout& layout, bool covering) {
  int rc = records::execute(db, "DELETE FROM keydefs");
  if (rc != SQLITE_OK) return rc;
  Statement s;
  if ((rc = s.prepare(db, "INSERT INTO keydefs(idx, name, def) VALUES(?1, ?2, ?3)")) != SQLITE_OK)
    return rc;
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    s.bindInt(1, static_cast<long long>(i));
    s.bindText(2, layout.keys[i].name);
    const std::string def = records::keyDefinition(layout, layout.keys[i], covering);
    s.bindText(3, def);  // bound without a copy: it must live until the step
    if ((rc = s.step()) != SQLITE_DONE) return rc;
    s.reset();
  }
  return records::execute(db,
                          "UPDATE meta SET value = (SELECT count(*) FROM records) WHERE name = "
                          "'records'; UPDATE meta SET value = 'ok' WHERE name = 'state'");
}

}  // namespace

// Rebuilds the keys in place, in one transaction: the key objects dropped,
// the key columns computed anew, the objects made again, the definitions
// written. Damaged pages that cannot even be dropped make it copy the
// records into a new file instead.
int RecordFile::Impl::rebuild() {
  resetStreams();
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto failWith = [&](int r) {
    if (!sqlite3_get_autocommit(db)) records::execute(db, "ROLLBACK");
    if (isCorrupt(r)) return rebuildByCopy();
    return records::reportEngineError(db, r);
  };
  const long records = static_cast<long>(storedCount());
  const long keys = static_cast<long>(layout.keys.size());
  std::set<std::string> cols;
  int rc = records::execute(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = dropKeyObjects(db, *this);
  if (rc == SQLITE_OK) rc = columnsOfRecords(db, cols);
  beginStep("computing the keys", records, "records", keys);
  keyEntries.assign(layout.keys.size(), 0);
  if (rc == SQLITE_OK) rc = recomputeKeyColumns(db, layout, cols);
  beginStep("making the keys", indexEntries(), "key entries");
  if (rc == SQLITE_OK) rc = createSchemaObjects(db);
  beginStep("writing");
  if (rc == SQLITE_OK) rc = recordKeyDefinitions(db, layout, covering);
  if (rc == SQLITE_OK) rc = records::execute(db, "COMMIT");
  if (rc != SQLITE_OK) return failWith(rc);
  setErrorCode(err::None);
  return err::None;
}

int RecordFile::Impl::makeDatabase(const std::string& file, sqlite3** out) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((file + suffix).c_str());
  *out = nullptr;
  // Readable by its owner alone; the engine gives its log files the mode of
  // the file they belong to.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    int e = errno;
    setOsError(std::strerror(e));
    return e == EACCES || e == EPERM || e == EROFS ? SQLITE_PERM
           : e == ENOSPC                           ? SQLITE_FULL
                                                   : SQLITE_CANTOPEN;
  }
  ::close(fd);
  sqlite3* c = nullptr;
  int rc = sqlite3_open_v2(
      file.c_str(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  *out = c;
  if (rc == SQLITE_OK) rc = configureConnection(c, false);
  if (rc == SQLITE_OK && !key) rc = records::execute(c, "PRAGMA page_size = 4096");
  if (rc == SQLITE_OK) rc = records::execute(c, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    rc = records::execute(c,
                          "CREATE TABLE meta(name TEXT PRIMARY KEY, value);"
                          "CREATE TABLE keydefs(idx INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                          "def TEXT NOT NULL)");
  }
  if (rc == SQLITE_OK) {
    std::string sql =
        "CREATE TABLE records(ptr INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL, memo BLOB";
    for (size_t i = 0; i < layout.keys.size(); ++i)
      sql += ", " + records::keyColumn(static_cast<int>(i)) + " BLOB";
    if (layout.sealed) sql += ", seal BLOB";
    sql += ")";
    rc = records::execute(c, sql.c_str());
  }
  if (rc == SQLITE_OK) {
    Statement s;
    rc = s.prepare(c, "INSERT INTO meta(name, value) VALUES(?1, ?2)");
    const std::pair<const char*, std::string> rows[] = {
        {"format", std::to_string(kFormat)},
        {"layout", std::string(layout.name)},
        {"recordLength", std::to_string(layout.recordLength)},
        {"memoSize", std::to_string(layout.memoSize())},
        {"state", "ok"}};
    for (const auto& [name, value] : rows) {
      if (rc != SQLITE_OK) break;
      s.bindText(1, name);
      s.bindText(2, value);
      rc = s.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(c);
      s.reset();
    }
    if (rc == SQLITE_OK) {
      rc = records::execute(c, "INSERT INTO meta(name, value) VALUES('records', 0)");
    }
  }
  if (rc == SQLITE_OK) {
    Statement s;
    rc = s.prepare(c, "INSERT INTO keydefs(idx, name, def) VALUES(?1, ?2, ?3)");
    for (size_t i = 0; i < layout.keys.size() && rc == SQLITE_OK; ++i) {
      std::string def = records::keyDefinition(layout, layout.keys[i], covering);
      s.bindInt(1, static_cast<long long>(i));
      s.bindText(2, layout.keys[i].name);
      s.bindText(3, def);
      rc = s.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(c);
      s.reset();
    }
  }
  return rc;
}

namespace {

// Ends the making of a new database file: commits, switches it to the
// write-ahead log, closes it and syncs it. The engine's error code.
int finishDatabase(sqlite3* c, const std::string& file) {
  int rc = records::execute(c, "COMMIT");
  if (rc == SQLITE_OK) rc = records::execute(c, "PRAGMA journal_mode = WAL");
  if (rc != SQLITE_OK) records::reportEngineError(c, rc);
  sqlite3_close_v2(c);
  if (rc == SQLITE_OK) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  return rc;
}

void syncFolderOf(const std::string& p) {
  auto slash = p.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : p.substr(0, slash == 0 ? 1 : slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void removeWithLogs(const std::string& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((file + suffix).c_str());
}

}  // namespace

int RecordFile::Impl::create() {
  close();
  if (!layout.mayCreate) {
    setErrorCode(err::NoCreateAttribute);
    return err::NoCreateAttribute;
  }
  covering = layout.recordLength + layout.memoSize() <= kCoveringLimit;
  const std::string p = path.empty() ? std::string(layout.diskName) : path;
  struct stat st {};
  if (::lstat(p.c_str(), &st) == 0) {
    // Never made anew over a file that exists: its records would be lost.
    setErrorCode(err::AccessDenied);
    return err::AccessDenied;
  }
  if (int code = records::missingFileCode(p); code != err::FileNotFound) {
    setErrorCode(code);
    return code;
  }
  // Built under a passing name and moved into place whole, so that a
  // half-made file never carries the real name.
  const std::string tmp = p + ".new-" + std::to_string(::getpid());
  sqlite3* c = nullptr;
  int rc = makeDatabase(tmp, &c);
  if (rc == SQLITE_OK) rc = createSchemaObjects(c);
  if (rc != SQLITE_OK) {
    int code = records::reportEngineError(c, rc);
    sqlite3_close_v2(c);
    removeWithLogs(tmp);
    return code;
  }
  if ((rc = finishDatabase(c, tmp)) != SQLITE_OK) {
    removeWithLogs(tmp);
    return ERRORCODE();
  }
  // A log left behind by an earlier file of that name must not be
  // replayed into the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) std::remove((p + suffix).c_str());
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, p.c_str(), RENAME_NOREPLACE) != 0) {
    int e = errno;
    removeWithLogs(tmp);
    if (e == EEXIST) {
      setErrorCode(err::AccessDenied);
      return err::AccessDenied;
    }
    setOsError(std::strerror(e));
    return err::OsError;
  }
  syncFolderOf(p);
  return open(true, false);
}

int RecordFile::Impl::rebuildByCopy() {
  const std::string p = path.empty() ? std::string(layout.diskName) : path;
  const std::string tmp = p + ".rebuild-" + std::to_string(::getpid());
  sqlite3* c = nullptr;
  int rc = makeDatabase(tmp, &c);
  auto failWith = [&](int code) {
    if (c) sqlite3_close_v2(c);
    removeWithLogs(tmp);
    setErrorCode(code);
    return code;
  };
  if (rc != SQLITE_OK) return failWith(records::reportEngineError(c, rc));
  // Every record, read from the records table alone (no index), with its
  // pointer; the keys are made anew from the record bytes.
  long long count = 0, highest = 0;
  {
    Statement from, to;
    const int sealParam = static_cast<int>(layout.keys.size()) + 4;
    std::string sql = "INSERT INTO records(ptr, data, memo";
    for (size_t i = 0; i < layout.keys.size(); ++i)
      sql += ", " + records::keyColumn(static_cast<int>(i));
    if (layout.sealed) sql += ", seal";
    sql += ") VALUES(?1, ?2, ?3";
    for (size_t i = 0; i < layout.keys.size(); ++i) sql += ", ?" + std::to_string(i + 4);
    if (layout.sealed) sql += ", ?" + std::to_string(sealParam);
    sql += ")";
    // The seals travel with their records (a log made before seals has none).
    bool seals =
        layout.sealed &&
        from.prepare(db, "SELECT ptr, data, memo, seal FROM records NOT INDEXED") == SQLITE_OK;
    if ((!seals &&
         from.prepare(db, "SELECT ptr, data, memo FROM records NOT INDEXED") != SQLITE_OK) ||
        to.prepare(c, sql) != SQLITE_OK) {
      return failWith(err::InvalidDataFile);
    }
    std::vector<std::string> imgs(layout.keys.size());
    beginStep("copying the records", static_cast<long>(storedCount()));
    keyEntries.assign(layout.keys.size(), 0);
    while ((rc = from.step()) == SQLITE_ROW) {
      countCall();
      std::string_view data = from.columnBlob(1);
      if (data.size() != static_cast<size_t>(layout.recordLength)) break;
      auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
      long long ptr = from.columnInt(0);
      to.bindInt(1, ptr);
      to.bindBlob(2, data);
      if (from.columnIsNull(2)) {
        to.bindNull(3);
      } else {
        to.bindBlob(3, from.columnBlob(2));
      }
      for (size_t i = 0; i < layout.keys.size(); ++i) {
        const KeyDef& k = layout.keys[i];
        if (k.excludeBlank && records::keyIsBlank(layout, k, bytes)) {
          to.bindNull(static_cast<int>(i) + 4);
        } else {
          records::keyImage(layout, k, bytes, imgs[i]);
          to.bindBlob(static_cast<int>(i) + 4, imgs[i]);
          if (progress) ++keyEntries[i];
        }
      }
      if (layout.sealed) {
        if (seals && !from.columnIsNull(3)) {
          to.bindBlob(sealParam, from.columnBlob(3));
        } else {
          to.bindNull(sealParam);
        }
      }
      if (to.step() != SQLITE_DONE)
        return failWith(records::reportEngineError(c, sqlite3_errcode(c)));
      to.reset();
      ++count;
      highest = std::max(highest, ptr);
    }
    if (rc != SQLITE_DONE) return failWith(err::InvalidDataFile);  // the records are damaged
  }
  // Pointers of deleted records stay unused.
  {
    Statement s;
    if (s.prepare(db, "SELECT seq FROM sqlite_sequence WHERE name = 'records'") == SQLITE_OK &&
        s.step() == SQLITE_ROW) {
      highest = std::max(highest, s.columnInt(0));
    }
    Statement seq, n;
    if (seq.prepare(c, "UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'records'") != SQLITE_OK ||
        n.prepare(c, "UPDATE meta SET value = ?1 WHERE name = 'records'") != SQLITE_OK) {
      return failWith(records::reportEngineError(c, sqlite3_errcode(c)));
    }
    seq.bindInt(1, highest);
    n.bindInt(1, count);
    if (seq.step() != SQLITE_DONE || n.step() != SQLITE_DONE) {
      return failWith(records::reportEngineError(c, sqlite3_errcode(c)));
    }
  }
  // The anchors of sealed files that this file keeps go with it.
  {
    Statement from, to;
    if (from.prepare(db, "SELECT name, value FROM meta WHERE name LIKE 'seal.%'") == SQLITE_OK &&
        to.prepare(c, "INSERT INTO meta(name, value) VALUES(?1, ?2)") == SQLITE_OK) {
      while (from.step() == SQLITE_ROW) {
        const std::string name = from.columnText(0), value = from.columnText(1);
        to.bindText(1, name);
        to.bindText(2, value);
        if (to.step() != SQLITE_DONE)
          return failWith(records::reportEngineError(c, sqlite3_errcode(c)));
        to.reset();
      }
    }
  }
  beginStep("making the keys", indexEntries(), "key entries");
  if ((rc = createSchemaObjects(c)) != SQLITE_OK) {
    return failWith(records::reportEngineError(c, rc));
  }
  beginStep("writing");
  rc = finishDatabase(c, tmp);
  c = nullptr;
  if (rc != SQLITE_OK) return failWith(ERRORCODE());
  // Lock the new file before it takes the name, then let the old one go.
  records::FileLock newLock;
  if (int code = newLock.acquire(tmp, true)) return failWith(code);
  resetStreams();
  sqlite3_close_v2(db);  // checkpoints and removes the old file's log
  db = nullptr;
  if (::rename(tmp.c_str(), p.c_str()) != 0) {
    int e = errno;
    removeWithLogs(tmp);
    close();
    setOsError(std::strerror(e));
    return err::OsError;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) std::remove((p + suffix).c_str());
  syncFolderOf(p);
  // Let go of the new file's lock only now that it has the name, and
  // before the engine opens it: closing a descriptor after that would drop
  // the engine's own locks.
  newLock.release();
  lock.release();
  return open(true, false);
}

}  // namespace quarv
