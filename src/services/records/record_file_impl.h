// The inside of a RecordFile. Private to services/records.
//
// Database file of a record file (one per record file, the file's disk
// name; enciphered page by page when the file has an owner password). It
// holds these objects and no others (schema_objects.h):
//
//   TABLE records   ptr INTEGER PRIMARY KEY AUTOINCREMENT  record pointer,
//                                                          never reused
//                   data BLOB     the record bytes, exactly the layout's
//                   memo BLOB     the memo without trailing blanks; NULL
//                                 when blank
//                   k0 .. kN BLOB the image of key i (key_image.h); NULL
//                                 when the key leaves the record out
//   INDEX key<i>         (k<i>, ptr[, data, memo]) WHERE k<i> IS NOT NULL:
//                        the key's order; it carries the record and memo
//                        when they are small, so that reading in key
//                        order reads one index only
//   INDEX key<i>_unique  (k<i>) for a unique key
//   TRIGGER records_keys_insert/_update: refuses a row whose key columns
//                        are not the images of its record (any writer but
//                        this layer lacks the image function and cannot
//                        write records at all)
//   TRIGGER records_count_insert/_delete: keep meta.records
//                   seal BLOB     sealed layouts only: keyed hash of the
//                                 seal of the record before, the pointer
//                                 and the record (record_seal.h); NULL for
//                                 records added without the seal key
//   TABLE keydefs   idx, name, def: the key definitions the keys were
//                   built from (key_image.h keyDefinition)
//   TABLE meta      name, value: format (1), recordLength, memoSize,
//                   records (the count), state ("ok", or "suspect" after
//                   the engine met damage; then the next open checks all);
//                   in the keeper of a sealed file's anchor also
//                   "seal.NAME" (seal_anchor.cpp)
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/records/cipher_key.h"
#include "services/records/engine.h"
#include "services/records/file_lock.h"
#include "services/records/record_file.h"

namespace quarv {

namespace records {

// A bound of a position in an order: the entries at or after (forward) or
// at or before (backward) an image and record pointer.
struct Bound {
  enum Kind { Min, Value, Max } kind = Min;
  std::string image;  // empty in record order
  long long ptr = 0;
  bool inclusive = true;
};

// The statements of one order, prepared on first use.
struct OrderStatements {
  // Forward: equal image from ptr (>=, >), image after (>), image from (>=).
  Statement fwdEqFrom, fwdEqAfter, fwdGreater, fwdGreaterEq;
  Statement bwdEqFrom, bwdEqAfter, bwdLess, bwdLessEq;
  Statement getByKey;
};

// A statement streaming one direction of an order, with a second phase
// (entries with a greater image after those with an equal one).
struct Stream {
  Statement* stmt = nullptr;
  Statement* next = nullptr;   // the second phase, bound with image2
  std::string image1, image2;  // bound to the phases (must outlive them)
  bool rowReady = false;       // stmt stands on a row not yet taken
  bool done = false;
  int error = 0;  // the failure that ended it (a prepare or a step): never an end of file
  void reset() {
    if (stmt) stmt->reset();
    if (next) next->reset();
    stmt = next = nullptr;
    rowReady = done = false;
    error = 0;
  }
};

// A sealed file's anchor (record_file.h SealAnchor), as the keeper's meta
// table holds it under "seal.NAME": "FROM LAST HEAD CODE", the seal and
// the code in hexadecimal (record_seal.h anchorCodeOf).
struct Anchor {
  long long from = 0, last = 0;  // 0: unset
  std::string head;              // the seal of record `last`
  bool holds = true;
  bool set() const { return last > 0; }
};

}  // namespace records

struct RecordFile::Impl {
  Impl(const FileLayout& l, void* r, char* m)
      : layout(l), rec(static_cast<unsigned char*>(r)), memo(m) {}
  ~Impl() { close(); }

  const FileLayout& layout;
  unsigned char* rec;
  char* memo;
  records::SharedCipherKey key;  // null for a plain file
  std::string path;

  sqlite3* db = nullptr;
  records::FileLock lock;
  bool shared = false;
  bool holding = false;
  bool batch = false;
  bool snapshot = false;  // a read transaction of beginSnapshot is open
  bool covering = false;
  // A large batch on a file opened for this program alone drops the key
  // orders and the insert triggers, adds the rows to the records table
  // alone and makes the orders anew at its end (see record_file.cpp).
  bool keysDropped = false;
  bool bulkTried = false;     // dropped once in this batch (or failed to)
  long long batchBase = 0;    // records when the batch began
  long long batchAdds = 0;    // rows added in this batch
  long long droppedAdds = 0;  // of those, added while the count trigger was gone

  records::Statement getByPtr, insert, update, erase, count, setSuspect;
  records::Statement lastSeal;               // sealed layouts: the newest record's seal
  std::string sealKey;                       // 32 bytes; empty: records are added unsealed
  const RecordFile* anchorKeeper = nullptr;  // where the seal's anchor is kept
  // The anchor that the adds of the open transaction have reached, written
  // to the keeper before it commits (seal_anchor.cpp); unset outside one.
  records::Anchor dueAnchor;
  records::Anchor nextAnchor;                      // the anchor the add being made will reach
  std::vector<records::OrderStatements> keyStmts;  // per key
  records::Statement recFwdFrom, recFwdAfter, recBwdFrom, recBwdAfter;
  // A snapshot begins and ends at every key of a list: its statements are
  // prepared once.
  records::Statement beginRead, pinRead, commitRead;

  long long current = 0;
  int order = -1;  // -1 record order, else key index
  records::Bound fwd, bwd;
  records::Stream fstream, bstream;
  bool fwdSync = false, bwdSync = false;

  std::chrono::steady_clock::time_point deadline;
  std::string image;  // scratch
  std::vector<std::string> images;
  std::vector<char> imageNull;
  std::string memoText;

  // The progress of a long call: its hook (null outside one), the step
  // being counted, and the counting. A step counts rows it reads itself or
  // calls of the layer's SQL functions (callsPerUnit of them a unit); the
  // key function also counts, per key, the entries it gives, which say
  // how many entries the indexes will hold.
  const ProgressHook* progress = nullptr;
  WorkProgress work;
  long callsPerUnit = 1, calls = 0;
  std::vector<long> keyEntries;
  void beginStep(std::string_view step, long total = 0, std::string_view unit = "records",
                 long perUnit = 1);
  void countCall() {
    if (progress && (++calls & 4095) == 0) tellProgress();
  }
  void countUnits(long units);  // done outside the functions (an index made)
  void tellProgress();
  long indexEntries(size_t key) const;  // the entries of a key's indexes
  long indexEntries() const;            // of all indexes

  // schema.cpp
  int open(bool exclusive, bool forBuild);
  int lookAtFile();
  int connect(const std::string& file, bool exclusive);
  int readDescription(std::map<std::string, std::string>& meta);
  int checkDescription(std::map<std::string, std::string>& meta);
  int useJournal();
  int create();
  int rebuild();
  int checkSchemaObjects();  // 36 when the file holds an object the layer did not make
  int verifyStructure();
  int deepCheck();
  // Each key's indexes hold exactly the table's rows with that key: the
  // digest of an index's rows against the table's side (count and sum),
  // made while the table was read.
  struct IndexDigest {
    std::string index;
    int key = 0;
    bool withRecord = false;  // the index carries the record and memo
    long long count = 0;
    std::uint64_t sum = 0;
  };
  std::vector<IndexDigest> indexDigests() const;
  int compareIndexDigests(const std::vector<IndexDigest>& indexes);
  int configureConnection(sqlite3* c, bool exclusive);
  int makeDatabase(const std::string& file, sqlite3** out);
  int rebuildByCopy();
  void close();
  void markSuspect();
  std::string indexSql(int i) const;
  std::string uniqueIndexSql(int i) const;
  std::string triggerSql(bool insert) const;
  std::string countTriggerSql(bool insert) const;
  int createSchemaObjects(sqlite3* c);

  // record_file.cpp
  int fail(int rc);  // the engine's rc as the error code; marks damage
  // The failure the file stays in until it is closed (record_file.h,
  // Results): 999 with its text, or 36; 0 while it has none.
  int broken = 0;
  std::string brokenText;
  void breakDown(int code);
  int stuck();  // sets the error code to the kept failure and returns it
  // A test's injected read failure (RecordFile::injectReadFault).
  int faultCode = 0;
  long faultAfter = 0;
  bool faultDue();
  int injectedFault();    // reports it as the engine's failure would be
  bool diskFull = false;  // a failure of this write met a full disk
  void dropLogAfterFullDisk();
  records::Statement& stmtFor(records::Statement& s, const std::string& sql);
  // Runs a statement that returns at most one row, prepared on first use;
  // the engine's result code.
  int runPrepared(records::Statement& s, const std::string& sql);
  records::Statement& keyStmt(records::Statement records::OrderStatements::*which);
  void startStream(records::Stream& s, bool forward, const records::Bound& from);
  bool fetch(records::Stream& s);
  int streamError = 0;  // of the last fetch or start
  void resetStreams();
  // Closes the read transaction of beginSnapshot, if one is open.
  void endSnapshot();
  void endRead();
  bool loadRow(records::Statement& s, int dataCol, int memoCol);
  // One direction of reading: its stream, the bound it reads from, and
  // whether the stream stands at that bound.
  struct Way {
    records::Stream& stream;
    records::Bound& from;
    bool& sync;
  };
  Way way(bool forward) {
    return forward ? Way{fstream, fwd, fwdSync} : Way{bstream, bwd, bwdSync};
  }
  // The stream of a direction, started at its bound when it is not there.
  records::Stream& synced(bool forward);
  void step(bool forward);   // NEXT, PREVIOUS
  bool atEnd(bool forward);  // isEOF, isBOF
  int endFailure = 0;        // of the last end test's read ahead
  void getRow(records::Statement& s, int dataCol, long long pointer);  // GET
  records::Bound rowBound(const records::Statement& s, bool inclusive) const;
  void computeImages();
  int beginWrite(std::chrono::milliseconds wait);
  int write(int (Impl::*op)());
  int doAdd();
  int sealNext(long long& ptr, std::string& seal);
  // seal_anchor.cpp
  struct KeeperUse;
  int readAnchor(records::Anchor& anchor) const;  // 0 (unset when none), 2 no keeper, or why not
  // The keeper as a write uses it, from the read of the anchor in sealNext
  // to its write in advanceAnchor: opened once for both.
  std::shared_ptr<KeeperUse> keeper;
  int useKeeper();
  int readAnchorForWrite(records::Anchor& anchor);
  // The anchor of the sealed file `name` that this file keeps.
  int readAnchorOf(std::string_view name, std::string_view key, records::Anchor& anchor);
  int advanceAnchor();  // writes dueAnchor to the keeper; 0 or why not
  int doPut();
  int doDelete();
  void bindRecord(records::Statement& s);
  long long storedCount();
  void dropKeys();
  int restoreKeys();
  void endBulk();
};

}  // namespace quarv
