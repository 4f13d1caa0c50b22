// Record file operations: positions, reads and writes on the database file
// described in record_file_impl.h.
//
// A position is two bounds: where the next NEXT reads (the first entry at
// or after fwd) and where the next PREVIOUS reads (the last entry at or
// before bwd). After NEXT returns R, fwd is "after R" and bwd "at R"; after
// PREVIOUS the other way round, so that SKIP -1 after NEXT (one entry back
// from "after R") reads R again. SET with a key alone sets fwd to the start
// and bwd to the end, SET at a value sets both to that value, and SET at a
// record both to that record. A statement streams each direction and is
// kept while the position moves its way, with one entry read ahead to
// answer EOF and BOF; it is started again at the bound only after a move
// the other way, a SET, a write or (for a shared file) any operation, so
// that a shared file never keeps a read open between operations.
#include "services/records/record_file.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "services/records/key_image.h"
#include "services/records/record_file_impl.h"
#include "services/records/record_seal.h"
#include "services/records/schema_objects.h"
#include "services/values/error.h"

namespace quarv {

using records::Bound;
using records::OrderStatements;
using records::Statement;
using records::Stream;

namespace {

std::chrono::milliseconds holdWait{1000};
std::chrono::milliseconds writeWait{5000};

// A batch drops the key orders once it has added this many rows and at
// least a quarter of what the file held: from there on, sorting every
// entry once at the end writes (and enciphers) far fewer pages than
// inserting each entry where it belongs.
constexpr long long kBulkMinimum = 256;

// The texts of the insert and update statements, made when they are
// prepared (not on every ADD and PUT): the record, its memo and its key
// images as ?1, ?2, ?3 ...; the update's record pointer, and a sealed
// file's pointer and seal, after them.
std::string insertSql(const FileLayout& layout) {
  const int n = static_cast<int>(layout.keys.size());
  std::string sql = "INSERT INTO records(data, memo";
  for (int i = 0; i < n; ++i) sql += ", " + records::keyColumn(i);
  if (layout.sealed) sql += ", ptr, seal";
  sql += ") VALUES(?1, ?2";
  for (int i = 0; i < n; ++i) sql += ", ?" + std::to_string(i + 3);
  if (layout.sealed) sql += ", ?" + std::to_string(n + 3) + ", ?" + std::to_string(n + 4);
  return sql + ")";
}

std::string updateSql(const FileLayout& layout) {
  std::string sql = "UPDATE records SET data = ?1, memo = ?2";
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    sql += ", " + records::keyColumn(static_cast<int>(i)) + " = ?" + std::to_string(i + 3);
  }
  return sql + " WHERE ptr = ?" + std::to_string(layout.keys.size() + 3);
}

bool isCorrupt(int rc) { return (rc & 0xFF) == SQLITE_CORRUPT; }

// Failures of the storage itself, after which nothing read or written can
// be trusted: the file stays failed. A full disk is not one of them (the
// write is undone whole and the next one may find room).
bool isStorageFailure(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- engine helpers -------------------------------------------------------

int RecordFile::Impl::fail(int rc) {
  if (isCorrupt(rc)) markSuspect();
  if ((rc & 0xFF) == SQLITE_FULL) diskFull = true;
  int code = records::reportEngineError(db, rc);
  if (isStorageFailure(rc)) breakDown(code);
  return code;
}

void RecordFile::Impl::breakDown(int code) {
  if (broken || code == err::None) return;
  broken = code;
  brokenText = errorText(code);
}

int RecordFile::Impl::stuck() {
  if (broken == err::OsError) {
    setOsError(brokenText);
  } else {
    setErrorCode(broken);
  }
  return broken;
}

bool RecordFile::Impl::faultDue() {
  if (faultCode == err::None) return false;
  if (faultAfter > 0) {
    --faultAfter;
    return false;
  }
  return true;
}

int RecordFile::Impl::injectedFault() {
  if (faultCode == err::OsError) {
    setOsError(std::strerror(EIO));
    breakDown(err::OsError);
  } else {
    setErrorCode(faultCode);
    if (faultCode == err::InvalidDataFile) breakDown(faultCode);
  }
  const int code = faultCode;
  if (code == err::RecordHeld) faultCode = err::None;  // the other station lets go
  return code;
}

Statement& RecordFile::Impl::stmtFor(Statement& s, const std::string& sql) {
  if (!s.ready()) s.prepare(db, sql);
  return s;
}

int RecordFile::Impl::runPrepared(Statement& s, const std::string& sql) {
  if (!stmtFor(s, sql).ready()) return sqlite3_errcode(db);
  const int rc = s.step();
  s.reset();
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Statement& RecordFile::Impl::keyStmt(Statement OrderStatements::*which) {
  // A read in key order inside a bulk batch needs the orders back; the
  // rest of the batch then writes them row by row.
  if (keysDropped) restoreKeys();
  Statement& s = keyStmts[order].*which;
  if (s.ready()) return s;
  const std::string k = records::keyColumn(order);
  const std::string from = "SELECT ptr, data, memo, " + k + " FROM records INDEXED BY key" +
                           std::to_string(order) + " WHERE " + k + " IS NOT NULL AND ";
  const std::string up = " ORDER BY " + k + ", ptr";
  const std::string down = " ORDER BY " + k + " DESC, ptr DESC";
  std::string sql;
  if (which == &OrderStatements::fwdEqFrom) sql = from + k + " = ?1 AND ptr >= ?2" + up;
  if (which == &OrderStatements::fwdEqAfter) sql = from + k + " = ?1 AND ptr > ?2" + up;
  if (which == &OrderStatements::fwdGreater) sql = from + k + " > ?1" + up;
  if (which == &OrderStatements::fwdGreaterEq) sql = from + k + " >= ?1" + up;
  if (which == &OrderStatements::bwdEqFrom) sql = from + k + " = ?1 AND ptr <= ?2" + down;
  if (which == &OrderStatements::bwdEqAfter) sql = from + k + " = ?1 AND ptr < ?2" + down;
  if (which == &OrderStatements::bwdLess) sql = from + k + " < ?1" + down;
  if (which == &OrderStatements::bwdLessEq) sql = from + k + " <= ?1" + down;
  if (which == &OrderStatements::getByKey) sql = from + k + " = ?1" + up + " LIMIT 1";
  s.prepare(db, sql);
  return s;
}

void RecordFile::Impl::resetStreams() {
  fstream.reset();
  bstream.reset();
  fwdSync = bwdSync = false;
}

void RecordFile::Impl::endRead() {
  // A shared file keeps no read open between operations, so that the next
  // one sees what other processes wrote; inside a snapshot it may.
  if (shared && !snapshot) resetStreams();
}

void RecordFile::Impl::endSnapshot() {
  if (!snapshot) return;
  snapshot = false;
  resetStreams();
  if (db && !sqlite3_get_autocommit(db)) runPrepared(commitRead, "COMMIT");  // it wrote nothing
}

void RecordFile::Impl::startStream(Stream& s, bool forward, const Bound& from) {
  s.reset();
  deadline = std::chrono::steady_clock::now() + writeWait;  // for a busy file
  auto bind = [&](Statement& st, const std::string& img, long long ptr) {
    st.bindBlob(1, img.data(), static_cast<int>(img.size()));
    st.bindInt(2, ptr);
    s.stmt = &st;
  };
  if (order < 0) {
    s.image1.assign("", 0);
    if (forward) {
      if (from.kind == Bound::Max) {
        s.done = true;
      } else if (from.kind == Bound::Min || from.inclusive) {
        bind(stmtFor(recFwdFrom,
                     "SELECT ptr, data, memo, NULL FROM records WHERE ptr >= ?2 "
                     "ORDER BY ptr"),
             s.image1, from.kind == Bound::Min ? 0 : from.ptr);
      } else {
        bind(stmtFor(recFwdAfter,
                     "SELECT ptr, data, memo, NULL FROM records WHERE ptr > ?2 ORDER BY ptr"),
             s.image1, from.ptr);
      }
    } else {
      if (from.kind == Bound::Min) {
        s.done = true;
      } else if (from.kind == Bound::Max || from.inclusive) {
        bind(stmtFor(recBwdFrom,
                     "SELECT ptr, data, memo, NULL FROM records WHERE ptr <= ?2 "
                     "ORDER BY ptr DESC"),
             s.image1, from.kind == Bound::Max ? LLONG_MAX : from.ptr);
      } else {
        bind(stmtFor(recBwdAfter,
                     "SELECT ptr, data, memo, NULL FROM records WHERE ptr < ?2 "
                     "ORDER BY ptr DESC"),
             s.image1, from.ptr);
      }
    }
    if (s.stmt && !s.stmt->ready()) {
      s.stmt = nullptr;
      s.done = true;
      s.error = streamError = fail(sqlite3_errcode(db));
    }
    return;
  }
  if (forward) {
    if (from.kind == Bound::Max) {
      s.done = true;
    } else if (from.kind == Bound::Min) {
      s.image1.assign("", 0);  // every image is after the empty one
      bind(keyStmt(&OrderStatements::fwdGreater), s.image1, 0);
    } else if (from.inclusive && from.ptr <= 0) {
      s.image1 = from.image;
      bind(keyStmt(&OrderStatements::fwdGreaterEq), s.image1, 0);
    } else {
      s.image1 = from.image;
      s.image2 = from.image;
      bind(keyStmt(from.inclusive ? &OrderStatements::fwdEqFrom : &OrderStatements::fwdEqAfter),
           s.image1, from.ptr);
      s.next = &keyStmt(&OrderStatements::fwdGreater);
    }
  } else {
    if (from.kind == Bound::Min) {
      s.done = true;
    } else if (from.kind == Bound::Max) {
      // One byte longer than any image, all bytes highest: after them all.
      s.image1.assign(records::keyLength(layout, layout.keys[order]) + 1, '\xFF');
      bind(keyStmt(&OrderStatements::bwdLess), s.image1, 0);
    } else if (from.inclusive && from.ptr == LLONG_MAX) {
      s.image1 = from.image;
      bind(keyStmt(&OrderStatements::bwdLessEq), s.image1, 0);
    } else {
      s.image1 = from.image;
      s.image2 = from.image;
      bind(keyStmt(from.inclusive ? &OrderStatements::bwdEqFrom : &OrderStatements::bwdEqAfter),
           s.image1, from.ptr);
      s.next = &keyStmt(&OrderStatements::bwdLess);
    }
  }
  if ((s.stmt && !s.stmt->ready()) || (s.next && !s.next->ready())) {
    s.stmt = s.next = nullptr;
    s.done = true;
    s.error = streamError = fail(sqlite3_errcode(db));
  }
}

bool RecordFile::Impl::fetch(Stream& s) {
  if (s.rowReady) return true;
  while (!s.done && s.stmt) {
    if (faultDue()) {
      s.stmt->reset();
      s.error = injectedFault();
      s.stmt = nullptr;
      s.done = true;
      break;
    }
    int rc = s.stmt->step();
    if (rc == SQLITE_ROW) {
      s.rowReady = true;
      return true;
    }
    s.stmt->reset();
    if (rc == SQLITE_DONE && s.next) {
      s.stmt = s.next;
      s.next = nullptr;
      s.stmt->bindBlob(1, s.image2.data(), static_cast<int>(s.image2.size()));
      continue;
    }
    if (rc != SQLITE_DONE) s.error = fail(rc);
    s.stmt = nullptr;
    s.done = true;
  }
  // A failed stream stays failed until it is started again.
  if (s.error) setErrorCode(streamError = s.error);
  return false;
}

Bound RecordFile::Impl::rowBound(const Statement& s, bool inclusive) const {
  Bound b;
  b.kind = Bound::Value;
  b.ptr = s.columnInt(0);
  if (order >= 0) b.image = s.columnBlob(3);
  b.inclusive = inclusive;
  return b;
}

bool RecordFile::Impl::loadRow(Statement& s, int dataCol, int memoCol) {
  std::string_view data = s.columnBlob(dataCol);
  if (data.size() != static_cast<size_t>(layout.recordLength)) {
    markSuspect();
    setErrorCode(err::InvalidDataFile);
    breakDown(err::InvalidDataFile);
    return false;
  }
  std::memcpy(rec, data.data(), data.size());
  const size_t m = static_cast<size_t>(layout.memoSize());
  if (memo != nullptr && m > 0) {
    // A blank memo is stored as NULL: nothing to copy, and no pointer to
    // copy from.
    std::string_view text = s.columnBlob(memoCol);
    size_t n = std::min(text.size(), m);
    if (n > 0) std::memcpy(memo, text.data(), n);
    std::memset(memo + n, ' ', m - n);
  }
  return true;
}

void RecordFile::Impl::computeImages() {
  const size_t n = layout.keys.size();
  imageNull.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const KeyDef& k = layout.keys[i];
    if (k.excludeBlank && records::keyIsBlank(layout, k, rec)) {
      imageNull[i] = 1;
    } else {
      records::keyImage(layout, k, rec, images[i]);
    }
  }
}

void RecordFile::Impl::bindRecord(Statement& s) {
  s.bindBlob(1, rec, layout.recordLength);
  memoText.clear();
  if (memo != nullptr && layout.memoSize() > 0) {
    size_t n = static_cast<size_t>(layout.memoSize());
    while (n > 0 && memo[n - 1] == ' ') --n;
    memoText.assign(memo, n);
  }
  if (memoText.empty()) {
    s.bindNull(2);
  } else {
    s.bindBlob(2, memoText);
  }
  computeImages();
  for (size_t i = 0; i < images.size(); ++i) {
    if (imageNull[i]) {
      s.bindNull(3 + static_cast<int>(i));
    } else {
      s.bindBlob(3 + static_cast<int>(i), images[i]);
    }
  }
}

// ---- writes ---------------------------------------------------------------

int RecordFile::Impl::beginWrite(std::chrono::milliseconds wait) {
  endSnapshot();
  deadline = std::chrono::steady_clock::now() + wait;
  int rc = records::execute(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) return err::None;
  if (!sqlite3_get_autocommit(db)) records::execute(db, "ROLLBACK");
  if ((rc & 0xFF) == SQLITE_BUSY) {
    setErrorCode(err::RecordHeld);
    return err::RecordHeld;
  }
  return fail(rc);
}

int RecordFile::Impl::write(int (Impl::*op)()) {
  if (db == nullptr) {
    setErrorCode(err::FileNotOpen);
    return err::FileNotOpen;
  }
  if (broken) return stuck();
  resetStreams();
  if (!holding && !batch) {
    if (int code = beginWrite(writeWait)) return code;
  }
  const bool adding = op == &Impl::doAdd;
  if (batch && adding && !bulkTried && !shared && batchAdds >= kBulkMinimum &&
      batchAdds >= batchBase / 4) {
    dropKeys();
  }
  int code = (this->*op)();
  if (batch) {
    if (adding && code == err::None) {
      ++batchAdds;
      if (keysDropped) ++droppedAdds;
    }
    setErrorCode(code);  // a failed statement undid itself; the batch goes on
    return code;
  }
  // The anchor first, while the write lock keeps every other station out.
  if (code == err::None) code = advanceAnchor();
  if (code == err::None) {
    deadline = std::chrono::steady_clock::now() + writeWait;
    int rc = records::execute(db, "COMMIT");
    if (rc != SQLITE_OK) code = fail(rc);
  }
  dueAnchor = {};
  keeper.reset();
  if (!sqlite3_get_autocommit(db)) records::execute(db, "ROLLBACK");
  holding = false;
  dropLogAfterFullDisk();
  if (code != err::OsError) setErrorCode(code);
  return code;
}

// A write that met a full disk is undone; its pages must not stay behind in
// the log, where they hold the space and stand in the next start's way.
void RecordFile::Impl::dropLogAfterFullDisk() {
  if (!diskFull || db == nullptr || !sqlite3_get_autocommit(db)) return;
  diskFull = false;
  int saved = ERRORCODE();
  std::string text = ERROR();
  records::execute(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  if (saved == err::OsError) {
    setOsError(text);
  } else {
    setErrorCode(saved);
  }
}

// The pointer the next record gets (never one used before) and its seal,
// chained to the newest record's; in a file that falls short of its
// anchor, after the anchored records and chained to the anchored seal.
int RecordFile::Impl::sealNext(long long& ptr, std::string& seal) {
  Statement& last = stmtFor(lastSeal,
                            "SELECT ptr, seal, (SELECT seq FROM sqlite_sequence WHERE name = "
                            "'records') FROM records ORDER BY ptr DESC LIMIT 1");
  if (!last.ready()) return fail(sqlite3_errcode(db));
  int rc = last.step();
  std::string previous;
  long long newest = 0;
  ptr = 1;
  if (rc == SQLITE_ROW) {
    newest = last.columnInt(0);
    ptr = std::max(newest, last.columnInt(2)) + 1;
    previous = last.columnBlob(1);
  }
  last.reset();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
  if (rc == SQLITE_DONE) {
    // No record: the pointers of removed ones stay unused all the same.
    Statement seq;
    if (seq.prepare(db, "SELECT seq FROM sqlite_sequence WHERE name = 'records'") == SQLITE_OK &&
        seq.step() == SQLITE_ROW) {
      ptr = seq.columnInt(0) + 1;
    }
  }
  nextAnchor = {};
  records::Anchor anchor = dueAnchor;  // what this transaction's adds have reached
  int code = sealKey.empty() || anchor.set() ? err::None : readAnchorForWrite(anchor);
  if (code != err::None && code != err::FileNotFound) return code;
  const bool anchored = anchor.set() && anchor.holds;
  if (anchored && newest <= anchor.last) {
    ptr = std::max(ptr, anchor.last + 1);
    previous = anchor.head;
  }
  if (sealKey.empty()) {
    seal.clear();
    return err::None;
  }
  seal = records::sealOf(
      sealKey, previous, ptr,
      {reinterpret_cast<const char*>(rec), static_cast<size_t>(layout.recordLength)});
  if (code == err::FileNotFound || anchorKeeper == nullptr) return err::None;  // no keeper
  long long from = anchored ? anchor.from : 0;
  if (from == 0) {
    // The first anchor covers the records sealed before it.
    Statement first;
    if (first.prepare(db, "SELECT min(ptr) FROM records WHERE seal IS NOT NULL") == SQLITE_OK &&
        first.step() == SQLITE_ROW && !first.columnIsNull(0)) {
      from = first.columnInt(0);
    }
    if (from == 0) from = ptr;
  }
  nextAnchor = {.from = from, .last = ptr, .head = seal};
  return err::None;
}

int RecordFile::Impl::doAdd() {
  const int n = static_cast<int>(layout.keys.size());
  if (!insert.ready()) insert.prepare(db, insertSql(layout));
  Statement& s = insert;
  if (!s.ready()) return fail(sqlite3_errcode(db));
  bindRecord(s);
  std::string seal;
  if (layout.sealed) {
    long long ptr = 0;
    if (int code = sealNext(ptr, seal)) return code;
    s.bindInt(n + 3, ptr);
    if (seal.empty()) {
      s.bindNull(n + 4);
    } else {
      s.bindBlob(n + 4, seal);
    }
  }
  int rc = s.step();
  s.reset();
  if (rc != SQLITE_DONE) return fail(rc);
  current = sqlite3_last_insert_rowid(db);
  if (nextAnchor.set()) dueAnchor = nextAnchor;
  return err::None;
}

int RecordFile::Impl::doPut() {
  if (current == 0) return err::RecordNotAvailable;  // no current record
  const int ptrParam = static_cast<int>(layout.keys.size()) + 3;
  if (!update.ready()) update.prepare(db, updateSql(layout));
  Statement& s = update;
  if (!s.ready()) return fail(sqlite3_errcode(db));
  bindRecord(s);
  s.bindInt(ptrParam, current);
  int rc = s.step();
  s.reset();
  if (rc != SQLITE_DONE) return fail(rc);
  return sqlite3_changes(db) == 0 ? err::RecordNotFound : err::None;
}

int RecordFile::Impl::doDelete() {
  if (current == 0) return err::RecordNotAvailable;
  Statement& s = stmtFor(erase, "DELETE FROM records WHERE ptr = ?1");
  if (!s.ready()) return fail(sqlite3_errcode(db));
  s.bindInt(1, current);
  int rc = s.step();
  s.reset();
  if (rc != SQLITE_DONE) return fail(rc);
  if (sqlite3_changes(db) == 0) return err::RecordNotFound;
  current = 0;
  return err::None;
}

// ---- bulk batches -----------------------------------------------------------
//
// Only for a file opened for this program alone, and only inside the
// batch's transaction: no other process can see the file without its
// orders, a crash or ROLLBACK brings them back as they were, and the
// orders and triggers are made again with the very statements that made
// them (so that the file is the same as after row-by-row writes). The
// unique indexes stay, so that ADD refuses a duplicate at once with 40 as
// it always does. The key images are bound by this layer itself, so the
// trigger that checks them has nothing to find; the count is added up
// here and stored when the count trigger comes back.

long long RecordFile::Impl::storedCount() {
  Statement& s = stmtFor(count, "SELECT value FROM meta WHERE name = 'records'");
  long long n = 0;
  if (s.ready() && s.step() == SQLITE_ROW) n = s.columnInt(0);
  if (s.ready()) s.reset();
  return n;
}

void RecordFile::Impl::dropKeys() {
  bulkTried = true;
  if (records::execute(db, "SAVEPOINT quarv_bulk") != SQLITE_OK) return;
  std::vector<std::string> sql;
  for (size_t i = 0; i < layout.keys.size(); ++i)
    sql.push_back("DROP INDEX key" + std::to_string(i));
  if (!layout.keys.empty()) sql.push_back("DROP TRIGGER records_keys_insert");
  sql.push_back("DROP TRIGGER records_count_insert");
  int rc = SQLITE_OK;
  for (const auto& q : sql) {
    if ((rc = records::execute(db, q.c_str())) != SQLITE_OK) break;
  }
  if (rc != SQLITE_OK) {
    // Nothing lost: the batch goes on row by row.
    records::execute(db, "ROLLBACK TO quarv_bulk");
    records::execute(db, "RELEASE quarv_bulk");
    return;
  }
  records::execute(db, "RELEASE quarv_bulk");
  keyStmts = std::vector<records::OrderStatements>(layout.keys.size());
  keysDropped = true;
  droppedAdds = 0;
}

int RecordFile::Impl::restoreKeys() {
  resetStreams();
  deadline = std::chrono::steady_clock::now() + writeWait;
  int rc = records::execute(db, "SAVEPOINT quarv_keys");
  if (rc != SQLITE_OK) return fail(rc);
  // The sorts of CREATE INDEX may use helper threads.
  records::execute(db, "PRAGMA threads = 4");
  for (size_t i = 0; i < layout.keys.size() && rc == SQLITE_OK; ++i) {
    rc = records::execute(db, indexSql(static_cast<int>(i)).c_str());
  }
  if (rc == SQLITE_OK && !layout.keys.empty()) rc = records::execute(db, triggerSql(true).c_str());
  if (rc == SQLITE_OK) rc = records::execute(db, countTriggerSql(true).c_str());
  if (rc == SQLITE_OK) {
    Statement s;
    rc = s.prepare(db, "UPDATE meta SET value = value + ?1 WHERE name = 'records'");
    if (rc == SQLITE_OK) {
      s.bindInt(1, droppedAdds);
      rc = s.step();
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  records::execute(db, "PRAGMA threads = 0");
  if (rc != SQLITE_OK) {
    int code = fail(rc);
    records::execute(db, "ROLLBACK TO quarv_keys");
    records::execute(db, "RELEASE quarv_keys");
    setErrorCode(code);
    return code;
  }
  records::execute(db, "RELEASE quarv_keys");
  keyStmts = std::vector<records::OrderStatements>(layout.keys.size());
  keysDropped = false;
  droppedAdds = 0;
  return err::None;
}

void RecordFile::Impl::endBulk() {
  keysDropped = bulkTried = false;
  batchBase = batchAdds = droppedAdds = 0;
}

// ---- the public operations ------------------------------------------------

RecordFile::RecordFile(const FileLayout& layout, void* record, char* memo)
    : layout_(layout), impl_(std::make_unique<Impl>(layout, record, memo)) {}

RecordFile::~RecordFile() = default;

char* RecordFile::record() const { return reinterpret_cast<char*>(impl_->rec); }
char* RecordFile::memo() const { return impl_->memo; }

void RecordFile::setLockWait(std::chrono::milliseconds hold, std::chrono::milliseconds write) {
  holdWait = hold;
  writeWait = write;
}

void RecordFile::setPassword(const std::string& password) {
  impl_->key = password.empty() ? nullptr
                                : std::make_shared<records::CipherKey>(
                                      password, std::string(), records::KeyDerivation::Argon2id);
}
void RecordFile::setCipherKey(records::SharedCipherKey key) { impl_->key = std::move(key); }
const records::SharedCipherKey& RecordFile::cipherKey() const { return impl_->key; }
void RecordFile::setPath(const std::string& path) { impl_->path = path; }
const std::string& RecordFile::path() const {
  if (impl_->path.empty()) impl_->path = std::string(layout_.diskName);
  return impl_->path;
}

Status RecordFile::OPEN() { return Status(impl_->open(true, false)); }
Status RecordFile::SHARE() { return Status(impl_->open(false, false)); }
Status RecordFile::CREATE() { return Status(impl_->create()); }
void RecordFile::CLOSE() {
  impl_->close();
  setErrorCode(err::None);
}
Status RecordFile::failure() const { return Status(impl_->broken); }

void RecordFile::injectReadFault(int code, long after) {
  impl_->faultCode = code;
  impl_->faultAfter = after;
}
namespace {
// The hook of a long call, for as long as the call runs.
class ReportingTo {
 public:
  ReportingTo(RecordFile::Impl& m, const ProgressHook& hook) : m_(m) {
    if (hook) m_.progress = &hook;
  }
  ~ReportingTo() { m_.progress = nullptr; }
  ReportingTo(const ReportingTo&) = delete;
  ReportingTo& operator=(const ReportingTo&) = delete;

 private:
  RecordFile::Impl& m_;
};
}  // namespace

Status RecordFile::BUILD() { return BUILD(ProgressHook{}); }

Status RecordFile::BUILD(const ProgressHook& progress) {
  ReportingTo reporting(*impl_, progress);
  if (impl_->open(true, true) == err::None && impl_->rebuild() != err::None) {
    const Status failed = currentStatus();
    impl_->close();
    return failed;
  }
  return currentStatus();
}
bool RecordFile::isOpen() const { return impl_->db != nullptr; }

namespace {
bool validKey(const RecordFile* self, const Key& key) {
  return key.file == self && key.index >= 0 &&
         key.index < static_cast<int>(self->layout().keys.size());
}
}  // namespace

namespace {
Status refuse(int code) {
  setErrorCode(code);
  return Status(code);
}
}  // namespace

Status RecordFile::SET() {
  Impl& m = *impl_;
  m.resetStreams();
  m.order = -1;
  m.fwd = {Bound::Min};
  m.bwd = {Bound::Max};
  if (m.broken) return Status(m.stuck());
  return refuse(m.db ? err::None : err::FileNotOpen);
}

Status RecordFile::SET(const Key& key) {
  if (!validKey(this, key)) return refuse(err::InvalidKeyDeclaration);
  const Status set = SET();
  impl_->order = key.index;
  return set;
}

Status RecordFile::SET(const Key& key, KeyValue) { return SET(key, keyValue, 0); }

Status RecordFile::SET(const Key& key, KeyValue, long pointer) {
  if (!validKey(this, key)) return refuse(err::InvalidKeyDeclaration);
  Impl& m = *impl_;
  m.resetStreams();
  m.order = key.index;
  Bound b;
  b.kind = Bound::Value;
  records::keyImage(layout_, layout_.keys[key.index], m.rec, b.image);
  b.inclusive = true;
  m.fwd = b;
  m.bwd = b;
  // At a value alone: NEXT from its first record, PREVIOUS from its last.
  m.fwd.ptr = pointer > 0 ? pointer : 0;
  m.bwd.ptr = pointer > 0 ? pointer : LLONG_MAX;
  if (m.broken) return Status(m.stuck());
  return refuse(m.db ? err::None : err::FileNotOpen);
}

records::Stream& RecordFile::Impl::synced(bool forward) {
  Way w = way(forward);
  if (!w.sync) {
    startStream(w.stream, forward, w.from);
    w.sync = true;
  }
  return w.stream;
}

// A read moves both bounds to the record read: the same direction goes on
// after it, the other direction starts at it (so that NEXT then PREVIOUS
// returns the same record).
void RecordFile::Impl::step(bool forward) {
  if (!db) return setErrorCode(err::FileNotOpen);
  if (broken) return (void)stuck();
  Way ahead = way(forward), behind = way(!forward);
  streamError = 0;
  records::Stream& stream = synced(forward);
  if (!fetch(stream)) {
    if (!streamError) setErrorCode(err::RecordNotAvailable);  // past the end or start
    return endRead();
  }
  Statement& s = *stream.stmt;
  if (!loadRow(s, 1, 2)) return endRead();
  current = s.columnInt(0);
  ahead.from = rowBound(s, false);
  behind.from = ahead.from;
  behind.from.inclusive = true;
  stream.rowReady = false;
  behind.stream.reset();
  behind.sync = false;
  setErrorCode(err::None);
  endRead();
}

bool RecordFile::Impl::atEnd(bool forward) {
  if (!db) return true;
  if (broken) {
    endFailure = stuck();
    return true;
  }
  int saved = ERRORCODE();
  records::Stream& stream = synced(forward);
  bool more = fetch(stream);
  // A read that failed ends a loop all the same, and says why.
  int failure = endFailure = stream.error;
  endRead();
  setErrorCode(failure ? failure : saved);
  return !more;
}

// The one row a GET finds, into the buffer; 35 when there is none. Its
// record is at dataCol, the memo after it; the pointer is `pointer`, or
// column 0 when that is 0.
void RecordFile::Impl::getRow(Statement& s, int dataCol, long long pointer) {
  if (faultDue()) {
    s.reset();
    injectedFault();
    return endRead();
  }
  int rc = s.step();
  if (rc == SQLITE_ROW) {
    long long ptr = pointer ? pointer : s.columnInt(0);
    if (loadRow(s, dataCol, dataCol + 1)) {
      current = ptr;
      setErrorCode(err::None);
    }
  } else if (rc == SQLITE_DONE) {
    setErrorCode(err::RecordNotFound);
  } else {
    fail(rc);
  }
  s.reset();
  endRead();
}

Status RecordFile::NEXT() {
  impl_->step(true);
  return currentStatus();
}
Status RecordFile::PREVIOUS() {
  impl_->step(false);
  return currentStatus();
}

Status RecordFile::SKIP(long n) {
  Impl& m = *impl_;
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  m.streamError = 0;
  Bound last;
  long moved = 0;
  if (n > 0) {
    m.synced(true);
    while (moved < n && m.fetch(m.fstream)) {
      last = m.rowBound(*m.fstream.stmt, false);
      m.fstream.rowReady = false;
      ++moved;
    }
    if (moved > 0) {
      m.fwd = last;
      m.bwd = last;
      m.bwd.inclusive = true;
      m.bstream.reset();
      m.bwdSync = false;
    }
  } else if (n < 0) {
    // Back from the entry that NEXT would read: the entries before it.
    if (m.fwd.kind != Bound::Min) {
      Bound from = m.fwd;
      from.inclusive = !m.fwd.inclusive;
      if (from.kind == Bound::Max) from.inclusive = true;
      m.startStream(m.bstream, false, from);
      while (moved < -n && m.fetch(m.bstream)) {
        last = m.rowBound(*m.bstream.stmt, false);
        m.bstream.rowReady = false;
        ++moved;
      }
      if (moved > 0) {
        m.bwd = last;
        m.fwd = last;
        m.fwd.inclusive = true;
        m.bwdSync = true;  // the stream goes on before the last entry passed
        m.fstream.reset();
        m.fwdSync = false;
      } else {
        m.bstream.reset();
        m.bwdSync = false;
      }
    }
  }
  if (!m.streamError) setErrorCode(err::None);
  m.endRead();
  return currentStatus();
}

bool RecordFile::isEOF() const { return impl_->atEnd(true); }
bool RecordFile::isBOF() const { return impl_->atEnd(false); }

// The end test's own failure only: the code in force before it stays
// what it was when the read ahead worked.
Status RecordFile::atEOF(bool& end) const {
  impl_->endFailure = impl_->db ? 0 : err::FileNotOpen;
  end = impl_->atEnd(true);
  return Status(impl_->endFailure);
}
Status RecordFile::atBOF(bool& end) const {
  impl_->endFailure = impl_->db ? 0 : err::FileNotOpen;
  end = impl_->atEnd(false);
  return Status(impl_->endFailure);
}

Status RecordFile::GET(long pointer) {
  Impl& m = *impl_;
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  if (pointer == 0) {
    m.current = 0;
    return refuse(err::None);
  }
  m.deadline = std::chrono::steady_clock::now() + writeWait;
  Statement& s = m.stmtFor(m.getByPtr, "SELECT data, memo FROM records WHERE ptr = ?1");
  if (!s.ready()) return Status(m.fail(sqlite3_errcode(m.db)));
  s.bindInt(1, pointer);
  m.getRow(s, 0, pointer);
  return currentStatus();
}

Status RecordFile::GET(const Key& key) {
  if (!validKey(this, key)) return refuse(err::InvalidKeyDeclaration);
  Impl& m = *impl_;
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  const KeyDef& k = layout_.keys[key.index];
  if (k.excludeBlank && records::keyIsBlank(layout_, k, m.rec)) {
    return refuse(err::RecordNotFound);
  }
  records::keyImage(layout_, k, m.rec, m.image);
  m.deadline = std::chrono::steady_clock::now() + writeWait;
  int saved = m.order;
  m.order = key.index;
  Statement& s = m.keyStmt(&OrderStatements::getByKey);
  m.order = saved;
  if (!s.ready()) return Status(m.fail(sqlite3_errcode(m.db)));
  s.bindBlob(1, m.image);
  m.getRow(s, 1, 0);
  return currentStatus();
}

Status RecordFile::PUT() { return Status(impl_->write(&Impl::doPut)); }
Status RecordFile::ADD() { return Status(impl_->write(&Impl::doAdd)); }
Status RecordFile::DELETE() { return Status(impl_->write(&Impl::doDelete)); }

Status RecordFile::HOLD() {
  Impl& m = *impl_;
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  if (m.holding || m.batch) return refuse(err::None);
  m.resetStreams();
  m.holding = m.beginWrite(holdWait) == err::None;
  if (m.holding) setErrorCode(err::None);
  return currentStatus();
}

Status RecordFile::RELEASE() {
  Impl& m = *impl_;
  if (m.db && m.holding) {
    m.resetStreams();
    records::execute(m.db, "ROLLBACK");  // a hold writes nothing of its own
  }
  m.holding = false;
  if (m.broken) return Status(m.stuck());
  return refuse(err::None);
}

long RecordFile::POINTER() const { return static_cast<long>(impl_->current); }

long RecordFile::RECORDS() {
  long n = 0;
  (void)RECORDS(n);  // the error code tells the callers of this form
  return n;
}

Status RecordFile::RECORDS(long& n) {
  Impl& m = *impl_;
  n = 0;
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  if (m.faultDue()) return Status(m.injectedFault());
  m.deadline = std::chrono::steady_clock::now() + writeWait;
  Statement& s = m.stmtFor(m.count, "SELECT value FROM meta WHERE name = 'records'");
  int rc = s.ready() ? s.step() : sqlite3_errcode(m.db);
  if (rc == SQLITE_ROW) {
    n = static_cast<long>(s.columnInt(0) + (m.keysDropped ? m.droppedAdds : 0));
    setErrorCode(err::None);
  } else {
    m.fail(rc);
  }
  if (s.ready()) s.reset();
  m.endRead();
  return currentStatus();
}

void RecordFile::clearBuffer(int how) {
  records::clearRecord(layout_, impl_->rec, impl_->memo, how);
  setErrorCode(err::None);
}

Status RecordFile::cacheKey(const Key& key, double fraction) {
  if (!validKey(this, key)) return refuse(err::InvalidKeyDeclaration);
  Impl& m = *impl_;
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  // The engine's page cache grows to hold that share of the file's pages
  // (never below its usual 64 MiB); pages stay in it until released.
  Statement s;
  long long pages = 0;
  if (s.prepare(m.db, "PRAGMA page_count") == SQLITE_OK && s.step() == SQLITE_ROW) {
    pages = s.columnInt(0);
  }
  s.finalize();
  long long kib = static_cast<long long>(pages * 4 * (fraction < 0 ? 0 : fraction));
  if (kib < 65536) kib = 65536;
  std::string sql = "PRAGMA cache_size = -" + std::to_string(kib);
  records::execute(m.db, sql.c_str());
  return refuse(err::None);
}

void RecordFile::releaseCache() {
  if (impl_->db) records::execute(impl_->db, "PRAGMA cache_size = -65536");
  setErrorCode(err::None);
}

Status RecordFile::beginBatch() {
  Impl& m = *impl_;
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  if (m.batch) return refuse(err::None);
  m.resetStreams();
  m.endBulk();
  if (m.holding) {
    m.holding = false;
    m.batch = true;
    m.batchBase = m.storedCount();
    return refuse(err::None);
  }
  m.batch = m.beginWrite(writeWait) == err::None;
  if (m.batch) {
    m.batchBase = m.storedCount();
    // A large batch touches pages all over its keys: let the cache grow
    // (it takes memory only as pages come in) until the batch ends.
    records::execute(m.db, "PRAGMA cache_size = -1048576");
    setErrorCode(err::None);
  }
  return currentStatus();
}

Status RecordFile::endBatch() {
  Impl& m = *impl_;
  if (!m.db || !m.batch) return refuse(m.db ? err::None : err::FileNotOpen);
  if (m.broken) {
    cancelBatch();  // nothing of a batch on a failed file is kept
    return Status(m.stuck());
  }
  m.resetStreams();
  if (m.keysDropped && m.restoreKeys() != err::None) {
    // Nothing of the batch is kept when its orders cannot be made.
    int code = ERRORCODE();
    records::execute(m.db, "ROLLBACK");
    records::execute(m.db, "PRAGMA cache_size = -65536");
    m.batch = false;
    m.dueAnchor = {};
    m.keeper.reset();
    m.endBulk();
    m.dropLogAfterFullDisk();
    m.keyStmts = std::vector<records::OrderStatements>(m.layout.keys.size());
    if (code != err::OsError) setErrorCode(code);
    return Status(code);
  }
  m.endBulk();
  m.batch = false;
  m.deadline = std::chrono::steady_clock::now() + writeWait;
  if (int code = m.advanceAnchor()) {
    records::execute(m.db, "ROLLBACK");
    records::execute(m.db, "PRAGMA cache_size = -65536");
    return refuse(code);
  }
  int rc = records::execute(m.db, "COMMIT");
  records::execute(m.db, "PRAGMA cache_size = -65536");
  if (rc != SQLITE_OK) {
    const Status failed(m.fail(rc));
    if (!sqlite3_get_autocommit(m.db)) records::execute(m.db, "ROLLBACK");
    m.dropLogAfterFullDisk();
    return failed;
  }
  return refuse(err::None);
}

Status RecordFile::beginSnapshot() {
  Impl& m = *impl_;
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  if (m.snapshot || m.holding || m.batch) return refuse(err::None);
  m.resetStreams();
  m.deadline = std::chrono::steady_clock::now() + writeWait;
  // The snapshot is taken at the first read of the transaction: on a
  // shared file, read now.
  int rc = m.runPrepared(m.beginRead, "BEGIN");
  if (rc == SQLITE_OK && m.shared) rc = m.runPrepared(m.pinRead, "SELECT count(*) FROM meta");
  if (rc != SQLITE_OK) {
    if (!sqlite3_get_autocommit(m.db)) records::execute(m.db, "ROLLBACK");
    return Status(m.fail(rc));
  }
  m.snapshot = true;
  return refuse(err::None);
}

void RecordFile::endSnapshot() {
  impl_->endSnapshot();
  setErrorCode(err::None);
}

void RecordFile::cancelBatch() {
  Impl& m = *impl_;
  m.dueAnchor = {};
  m.keeper.reset();
  if (m.db && m.batch) {
    m.resetStreams();
    records::execute(m.db, "ROLLBACK");
    records::execute(m.db, "PRAGMA cache_size = -65536");
    m.dropLogAfterFullDisk();
    // Statements prepared while the orders were gone must not outlive
    // the rollback that brings them back.
    m.keyStmts = std::vector<records::OrderStatements>(m.layout.keys.size());
  }
  m.batch = false;
  m.endBulk();
  setErrorCode(err::None);
}

void RecordFile::setSealSecret(std::string_view secret) {
  impl_->sealKey = records::sealKeyOf(secret);
}

RecordFile::SealCheck RecordFile::checkSeals() {
  Impl& m = *impl_;
  SealCheck check;
  if (!m.db) {
    setErrorCode(err::FileNotOpen);
    return check;
  }
  m.resetStreams();
  m.deadline = std::chrono::steady_clock::now() + writeWait;
  records::Anchor anchor;
  check.anchorError = m.readAnchor(anchor);
  if (check.anchorError == err::FileNotFound) check.anchorError = 0;  // no keeper: no anchor
  if (anchor.set()) {
    check.anchor = {static_cast<long>(anchor.from), static_cast<long>(anchor.last), anchor.holds};
  }
  // From the anchor's first record on, every record must be there and sealed.
  const bool anchored = anchor.set() && anchor.holds;
  auto pushBreak = [&](SealBreak::Kind kind, long long first, long long last) {
    check.breaks.push_back({kind, static_cast<long>(first), static_cast<long>(last)});
  };
  Statement s;
  int rc = s.prepare(m.db,
                     "SELECT ptr, data, seal, (SELECT seq FROM sqlite_sequence WHERE name = "
                     "'records') FROM records ORDER BY ptr");
  std::string previous;
  long long before = 0, highest = 0;  // the pointer of the record before; the highest used
  bool sealing = false;               // a sealed record has been read
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = s.step();
    if (rc != SQLITE_ROW) break;
    ++check.records;
    const long long ptr = s.columnInt(0);
    highest = s.columnInt(3);
    const bool unsealed = s.columnIsNull(2);
    const bool mustBeSealed = sealing || (anchored && ptr >= anchor.from);
    // The pointers skipped since the record before are records removed
    // once the chain has begun (before an unsealed start they cannot be
    // told), and anywhere from the anchor's first record on.
    long long from = before + 1;
    bool told = sealing || (check.unsealedAtStart == 0 && !unsealed);
    if (!told && anchored) {
      from = std::max(from, anchor.from);
      told = true;
    }
    const bool gap = told && ptr > from;
    if (gap) pushBreak(SealBreak::Removed, from, ptr - 1);
    if (unsealed) {
      if (mustBeSealed) {
        pushBreak(SealBreak::Unsealed, ptr, ptr);
      } else {
        ++check.unsealedAtStart;
      }
    } else {
      // After a gap the seal before is gone, and this one cannot be told.
      if (!gap && (m.sealKey.empty() ||
                   records::sealOf(m.sealKey, previous, ptr, s.columnBlob(1)) != s.columnBlob(2))) {
        pushBreak(SealBreak::Altered, ptr, ptr);
      } else if (anchored && ptr == anchor.last && s.columnBlob(2) != anchor.head) {
        pushBreak(SealBreak::Altered, ptr, ptr);  // not the record the anchor was sealed with
      }
      sealing = true;
    }
    previous = s.columnBlob(2);
    before = ptr;
  }
  if (rc != SQLITE_DONE) {
    m.fail(rc);
    return check;
  }
  check.newest = static_cast<long>(before);
  // The newest records removed: the highest pointer used, and the anchor,
  // say how far the file reached.
  long long end = sealing ? highest : 0;
  if (anchored) end = std::max(end, anchor.last);
  if (end > before) {
    pushBreak(SealBreak::Removed,
              anchored && !sealing ? std::max(before + 1, anchor.from) : before + 1, end);
  }
  setErrorCode(err::None);
  return check;
}

Status RecordFile::verifyKeys(const ProgressHook& progress) {
  Impl& m = *impl_;
  ReportingTo reporting(m, progress);
  if (!m.db) return refuse(err::FileNotOpen);
  if (m.broken) return Status(m.stuck());
  m.resetStreams();
  if (m.keysDropped) {
    if (int code = m.restoreKeys()) return Status(code);
  }
  // The check reads the file in several passes: on a shared file they all
  // read one snapshot, so that another process's write between two passes
  // is never taken for keys out of step.
  const bool ownSnapshot = m.shared && !m.snapshot && !m.holding && !m.batch;
  if (ownSnapshot) {
    if (Status s = beginSnapshot(); !s) return s;
  }
  m.deadline = std::chrono::steady_clock::now() + writeWait;
  const int code = m.deepCheck();
  if (ownSnapshot) m.endSnapshot();
  if (code != err::OsError) setErrorCode(code);
  return Status(code);
}

}  // namespace quarv
