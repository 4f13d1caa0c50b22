// Record files: records with keys and a memo, kept in one enciphered or
// plain database file per record file. A RecordFile works on a record
// buffer and a memo buffer that belong to its owner (the data layer's
// global buffers), and every operation sets the error code of
// services/values/error.h; nothing of the storage engine reaches a caller.
//
// Positions: a file has a current order (record order or one key), a
// position in it, a current record (last read or written), EOF and BOF
// flags and at most one held record.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "services/records/layout.h"

namespace quarv {

class RecordFile;

// A key of a file, as its owner names it: DIRECT.BY_LASTNAME.
struct Key {
  RecordFile* file;
  int index;  // into FileLayout::keys
};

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
  Key key(int index) { return {this, index}; }

  // The owner password, handed over before the file is opened; empty for
  // a plain file.
  void setPassword(const std::string& password);
  // Where the file lives; by default its disk name in the current directory.
  void setPath(const std::string& path);
  const std::string& path() const;

  void OPEN();    // for this program alone
  void SHARE();   // other processes may open it too
  void CREATE();  // new, empty, left open for this program alone; 54 when !mayCreate
  void CLOSE();   // harmless when not open
  void BUILD();   // opens for this program alone and rebuilds every key
  bool isOpen() const;

  void SET();                                   // record order, before the first
  void SET(const Key& key);                     // before the first in key order
  void SET(const Key& key, KeyValue);           // at the value in the buffer
  void SET(const Key& key, KeyValue, long pointer);  // at exactly that record
  void NEXT();
  void PREVIOUS();
  void SKIP(long n);
  // EOF and BOF are C library macros, hence the names.
  bool isEOF() const;
  bool isBOF() const;

  void GET(long pointer);    // 35 when gone, buffer untouched; 0 clears the position
  void GET(const Key& key);  // the record whose key equals the buffer's value
  void PUT();
  void ADD();
  void DELETE();
  void HOLD();     // 43 when another process holds the file past a short wait
  void RELEASE();

  long POINTER() const;  // of the current record; 0 when none
  long RECORDS();        // the number of records

  // Blank the buffer and memo (0), or set them to the highest (positive)
  // or lowest (negative) values, to position at the end or start of a key.
  void clearBuffer(int how = 0);

  // Keep a fraction of a key's index in memory until released.
  void cacheKey(const Key& key, double fraction);
  void releaseCache();

  // Many writes as one transaction (imports, seeding): the writes between
  // beginBatch and endBatch reach the disk together at endBatch, or not at
  // all. HOLD and RELEASE do nothing inside a batch; CLOSE drops an
  // unfinished batch.
  void beginBatch();
  void endBatch();
  void cancelBatch();

  // The full check of the keys against the records (reads every record
  // and every key entry): 0, or 46 when the keys must be rebuilt, or 36
  // when the records themselves are damaged.
  void verifyKeys();

  // How long HOLD waits for another process's hold to end before error 43
  // (default 1 s), and how long a write outside a hold waits (default 5 s).
  static void setLockWait(std::chrono::milliseconds hold, std::chrono::milliseconds write);

  // The storage side, defined and used inside services/records only.
  struct Impl;

 private:
  const FileLayout& layout_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quarv
