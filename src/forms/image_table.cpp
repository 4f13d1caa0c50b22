/*
 * Keeps numbered copies of one entry buffer and leaves the outcome in the error code. insert() and
 * read() choose the entry that replace() and remove() then act on, so one of them has to succeed
 * first.
 */
#include "forms/image_table.h"

#include <new>

#include "services/values/error.h"

namespace quarv {

namespace {
constexpr int kInsufficientMemory = 8;
}

void ImageTable::insert(int n) {
  if (n < 1 || n > count() + 1) return setErrorCode(err::EntryNotFound);
  try {
    entries_.insert(entries_.begin() + (n - 1), buffer);
  } catch (const std::bad_alloc&) {
    return setErrorCode(kInsufficientMemory);
  }
  last_ = n;
  setErrorCode(err::None);
}

void ImageTable::read(int n) {
  if (n < 1 || n > count()) return setErrorCode(err::EntryNotFound);
  buffer = entries_[n - 1];
  last_ = n;
  setErrorCode(err::None);
}

void ImageTable::replace() {
  if (last_ < 1 || last_ > count()) return setErrorCode(err::EntryNotFound);
  entries_[last_ - 1] = buffer;
  setErrorCode(err::None);
}

// Clearing last_ makes a second remove(), or a replace(), report EntryNotFound until the next
// insert() or read(), instead of touching the entry that moved into the gap.
void ImageTable::remove() {
  if (last_ < 1 || last_ > count()) return setErrorCode(err::EntryNotFound);
  entries_.erase(entries_.begin() + (last_ - 1));
  last_ = 0;
  setErrorCode(err::None);
}

void ImageTable::free() {
  entries_.clear();
  entries_.shrink_to_fit();
  last_ = 0;
  setErrorCode(err::None);
}

}  // namespace quarv
