// Memory tables: an ordered list of copies of an entry buffer, numbered
// from 1. The table works on its owner's buffer: append, insert and put
// copy the buffer into the table, get copies an entry into the buffer.
// Every operation that can fail returns its Status and sets the error
// code: 30 ENTRY NOT FOUND for a number outside 1 .. count (nothing is read
// or changed), 8 INSUFFICIENT MEMORY when an entry cannot be kept.
#pragma once

#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "services/values/error.h"

namespace quarv {

template <typename Entry>
class MemoryTable {
  static_assert(std::is_copy_assignable_v<Entry>);

 public:
  explicit MemoryTable(Entry& buffer) : buffer_(buffer) {}

  // At the end; the new entry becomes the one last added.
  Status append() { return insert(count() + 1); }
  // At position n (1 puts it first; past the end appends).
  Status insert(long n) {
    if (n < 1) n = 1;
    if (n > count() + 1) n = count() + 1;
    try {
      rows_.insert(rows_.begin() + (n - 1), buffer_);
    } catch (const std::bad_alloc&) {
      return done(err::InsufficientMemory);
    } catch (const std::length_error&) {
      return done(err::InsufficientMemory);
    }
    last_ = n;
    return done(err::None);
  }
  // Entry n into the buffer.
  Status get(long n) {
    if (n < 1 || n > count()) return done(err::EntryNotFound);
    buffer_ = rows_[n - 1];
    last_ = n;
    return done(err::None);
  }
  // The buffer over the entry last read.
  Status put() {
    if (last_ < 1 || last_ > count()) return done(err::EntryNotFound);
    rows_[last_ - 1] = buffer_;
    return done(err::None);
  }
  // Removes the entry last read or added.
  Status remove() {
    if (last_ < 1 || last_ > count()) return done(err::EntryNotFound);
    rows_.erase(rows_.begin() + (last_ - 1));
    last_ = 0;
    return done(err::None);
  }
  void free() {
    rows_.clear();
    rows_.shrink_to_fit();
    last_ = 0;
    setErrorCode(err::None);
  }
  long count() const { return static_cast<long>(rows_.size()); }
  // Number of the entry last read or added; 0 when none.
  long position() const { return last_; }

 private:
  static Status done(int code) {
    setErrorCode(code);
    return Status(code);
  }
  Entry& buffer_;
  std::vector<Entry> rows_;
  long last_ = 0;
};

}  // namespace quarv
