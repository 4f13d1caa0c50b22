// Record files: records with keys and a memo, kept in one enciphered or
// plain database file per record file. A RecordFile works on a record
// buffer and a memo buffer that belong to its owner (the data layer's
// global buffers), and every operation sets the error code of
// services/values/error.h; nothing of the storage engine reaches a caller.
//
// Positions: a file has a current order (record order or one key), a
// position in it, a current record (last read or written), EOF and BOF
// flags and at most one held record.
//
// Opening. OPEN keeps every other process out of the file until CLOSE
// (they get 5 ACCESS DENIED); SHARE lets other SHARE users in. A failed
// OPEN, SHARE or BUILD leaves the file closed. Errors of opening:
//   2 / 3   the file / its folder does not exist
//   5       another process has it open in a mode that excludes this one
//   12      the owner password does not open it (a wrong password, or a
//           plain file where an enciphered one is expected)
//   36      not a file of this program (or enciphered and no password
//           given, which cannot be told from random bytes), or one whose
//           schema holds an object this layer did not make (a trigger,
//           view, table or index of another tool); never changed
//   47, 60  its record length or memo size is not the layout's
//   46      its keys are missing, disagree with the layout's keys or were
//           found damaged; the records are readable and BUILD remakes the
//           keys from them
// CREATE refuses with 54 when the layout may not be created and with 5
// when the file exists (a file is never made anew over its records).
//
// Reading. NEXT and PREVIOUS past the ends give 33 RECORD NOT AVAILABLE
// and leave the buffer as it was. isEOF is true when NEXT has nothing more
// to read (at once after NEXT returned the last record; on an empty
// order both ends are reached). isEOF and isBOF leave the error code,
// unless the read ahead failed: then they are true and the error code is
// that failure, in every order (a failure is never taken for an end).
// Duplicates of a key follow in the order of their record pointers.
//
// Writing. Each write outside a hold is a transaction of its own and is on
// disk when it returns (write-ahead log with a sync on every commit; the
// rollback journal on network file systems, where the log cannot work).
// HOLD takes the file's write lock, so that reading a record again,
// comparing it and writing it is one step against every other process;
// it waits up to 1 s for another process's hold and then gives 43 RECORD
// IS ALREADY HELD. PUT, ADD, DELETE and RELEASE end the hold (a failed
// write too). A write outside a hold waits up to 5 s for another's, then
// 43. PUT and DELETE without a current record give 33, of a record that
// is gone 35; a unique key clash 40, and nothing is written.
//
// Results. Every operation that can fail returns its Status (and sets the
// error code as well). A file that met a real failure of its storage (the
// disk refused a read or write: 999; the file is damaged: 36) stays failed:
// every later operation returns that failure at once, without touching the
// file, until CLOSE (and a new OPEN) resets it, so that nothing can go on
// half-read or half-written. Refusals (35, 40, 43 ...) are not kept.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/records/cipher_key.h"
#include "services/records/layout.h"
#include "services/values/error.h"

namespace quarv {

class RecordFile;

// A key of a file, as its owner names it: DIRECT.BY_LASTNAME.
struct Key {
  RecordFile* file;
  int index;  // into FileLayout::keys
};

// How far a long call (verifyKeys, BUILD) has come, for a progress line:
// the step it is at and `done` of `total` units. A step of the engine's
// own that cannot be counted (the page check, the commit) has total 0. The hook is called on the
// calling thread, at the start of each step and every few thousand units; it must not throw.
struct WorkProgress {
  std::string_view step, unit;
  long done = 0, total = 0;
};
using ProgressHook = std::function<void(const WorkProgress&)>;

// Tag for SET at the key value held in the record buffer.
struct KeyValue {};
inline constexpr KeyValue keyValue{};

class RecordFile {
 public:
  // record: recordLength bytes; memo: memoSize() bytes or nullptr.
  RecordFile(const FileLayout& layout, void* record, char* memo);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const FileLayout& layout() const { return layout_; }
  // The buffers given at construction: the record, and the memo (nullptr
  // without one).
  char* record() const;
  char* memo() const;
  Key key(int index) { return {this, index}; }

  // The owner password, handed over before the file is opened; empty for
  // a plain file. Its key is stretched with the fixed salt of files made
  // before installations had a salt of their own (cipher_key.h).
  void setPassword(const std::string& password);
  // The key of the owner password, shared with the other files of its
  // kind (cipher_key.h); null for a plain file.
  void setCipherKey(records::SharedCipherKey key);
  const records::SharedCipherKey& cipherKey() const;
  // Where the file lives; by default its disk name in the current directory.
  void setPath(const std::string& path);
  const std::string& path() const;

  Status OPEN();    // for this program alone
  Status SHARE();   // other processes may open it too
  Status CREATE();  // new, empty, left open for this program alone; 54 when !mayCreate
  void CLOSE();     // harmless when not open; resets a failed file
  Status BUILD();   // opens for this program alone and rebuilds every key
  // BUILD, telling its hook how far it has come.
  Status BUILD(const ProgressHook& progress);
  bool isOpen() const;
  // The failure the file stays in (see Results above); ok while it has none.
  Status failure() const;

  Status SET();                                        // record order, before the first
  Status SET(const Key& key);                          // before the first in key order
  Status SET(const Key& key, KeyValue);                // at the value in the buffer
  Status SET(const Key& key, KeyValue, long pointer);  // at exactly that record
  Status NEXT();
  Status PREVIOUS();
  Status SKIP(long n);
  // EOF and BOF are C library macros, hence the names.
  bool isEOF() const;
  bool isBOF() const;
  // The same tests for loops that must not take a failure for an end: `end`
  // as isEOF or isBOF answer, and the read ahead's failure, if any (end is
  // then true as well).
  Status atEOF(bool& end) const;
  Status atBOF(bool& end) const;

  Status GET(long pointer);    // 35 when gone, buffer untouched; 0 clears the position
  Status GET(const Key& key);  // the record whose key equals the buffer's value
  Status PUT();
  Status ADD();
  Status DELETE();
  Status HOLD();  // 43 when another process holds the file past a short wait
  Status RELEASE();

  long POINTER() const;  // of the current record; 0 when none
  // The number of records; 0 and the error code set when it cannot be read.
  long RECORDS();
  // The same, with its status.
  Status RECORDS(long& count);

  // Blank the buffer and memo (0), or set them to the highest (positive)
  // or lowest (negative) values, to position at the end or start of a key.
  void clearBuffer(int how = 0);

  // Keep a fraction of a key's index in memory until released.
  Status cacheKey(const Key& key, double fraction);
  void releaseCache();

  // Many writes as one transaction (imports, seeding): the writes between
  // beginBatch and endBatch reach the disk together at endBatch, or not at
  // all. HOLD and RELEASE do nothing inside a batch; CLOSE drops an
  // unfinished batch.
  Status beginBatch();
  Status endBatch();
  void cancelBatch();

  // One consistent view of a shared file for a long read (a report run):
  // from beginSnapshot to endSnapshot every read sees the file as it stood
  // at beginSnapshot, while other processes go on writing. A write of this
  // program (HOLD, PUT, ADD, DELETE, a batch) ends the snapshot first. On a
  // file opened for this program alone nobody else writes; there the
  // snapshot only makes its reads one read of the engine, which spares the
  // engine the checks it makes at the start of each (a key of a list).
  Status beginSnapshot();
  void endSnapshot();

  // The full check of the keys against the records (reads every record
  // and every key entry): 0, or 46 when the keys must be rebuilt, or 36
  // when the records themselves are damaged.
  Status verifyKeys(const ProgressHook& progress = {});

  // Sealed files (FileLayout::sealed): the secret whose key seals each
  // record added from now on (record_seal.h); without one, records are
  // added unsealed.
  void setSealSecret(std::string_view secret);
  // The seal's anchor: how far the seal of this file has come (the first
  // and the newest sealed record and the newest seal, under a code of the
  // seal key), kept in the keeper, an enciphered file that a tool able to
  // write this one cannot change. Every ADD writes it to the keeper before
  // its own commit, while it holds this file's write lock, so that
  // stations adding in turn move it on in turn and never back; a record
  // whose commit fails after that leaves the anchor one record ahead (the
  // check then finds that record removed). The keeper is opened for the
  // moment of each write unless this process has it open already; when
  // its file is missing the file is sealed without an anchor. Records
  // added to a file that falls short of its anchor (cut, emptied, made
  // again) go on after the anchored ones, chained to the anchored seal.
  void setSealAnchor(const RecordFile* keeper);
  struct SealAnchor {
    long from = 0, last = 0;  // the pointers it covers; 0: there is none
    bool holds = true;        // false: the keeper holds one its code does not prove
  };
  // The anchor as the keeper holds it. Sets the error code: 0, or why the
  // keeper cannot be read (2 when its file is missing).
  SealAnchor sealAnchor() const;
  // True when the newest record's pointer is below the anchored one: the
  // newest records, or all of them, are gone.
  bool fallsShortOfItsAnchor();

  // Every record read against its seal in record order. A break names the
  // records by their pointers, which count the records in the order they
  // were added. Once an anchor covers a record, every record from its
  // first on must be there and sealed, and the file must reach its last.
  // Sets the error code (0, or the failure that stopped the reading).
  struct SealBreak {
    enum Kind { Altered, Removed, Unsealed } kind;
    long first, last;  // the pointers of the records concerned
  };
  struct SealCheck {
    long records = 0;
    long unsealedAtStart = 0;  // added before the file was sealed
    long newest = 0;           // the pointer of the newest record
    SealAnchor anchor;         // as read from the keeper
    int anchorError = 0;       // why the keeper could not be read; 0: it could, or it is missing
    std::vector<SealBreak> breaks;
  };
  SealCheck checkSeals();

  // How long HOLD waits for another process's hold to end before error 43
  // (default 1 s), and how long a write outside a hold waits (default 5 s).
  static void setLockWait(std::chrono::milliseconds hold, std::chrono::milliseconds write);

  // For tests only: once `after` rows have been read (rows are read by
  // NEXT, PREVIOUS, SKIP, GET, RECORDS and the read ahead of the end tests),
  // the next read fails as the storage would fail it: err::OsError as a
  // disk that can no longer be read, err::InvalidDataFile as a damaged page
  // (both kept, see Results), err::RecordHeld as a lock that another
  // station holds for that one read. 0 stops it.
  void injectReadFault(int code, long after = 0);

  // The storage side, defined and used inside services/records only.
  struct Impl;

 private:
  const FileLayout& layout_;
  std::unique_ptr<Impl> impl_;
};

// A snapshot of a file for the life of a scope; status() says whether it
// began.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(RecordFile& file) : file_(file), status_(file_.beginSnapshot()) {}
  ~ReadSnapshot() { file_.endSnapshot(); }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;
  Status status() const { return status_; }

 private:
  RecordFile& file_;
  Status status_;
};

}  // namespace quarv
