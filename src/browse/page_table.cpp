/*
 * Keeps rows as equal-sized byte strings, passed through one shared buffer: append and insert copy
 * it in, get copies an entry out. Entries count from 1. These three also note the entry they
 * touched, and erase removes that one, so a get normally comes first.
 */
#include "browse/page_table.h"

#include <cstring>

#include "services/values/error.h"

namespace quarv {

PageTable::PageTable(int entrySize)
    : size_(entrySize + static_cast<int>(sizeof(std::int32_t))),
      buffer_(static_cast<std::size_t>(size_), ' ') {
  rows_.reserve(17);
}

std::int32_t PageTable::pointer() const {
  std::int32_t p;
  // Copied bytewise, since the number may lie unaligned at the buffer's end.
  std::memcpy(&p, buffer_.data() + size_ - sizeof p, sizeof p);
  return p;
}

void PageTable::setPointer(std::int32_t p) {
  std::memcpy(buffer_.data() + size_ - sizeof p, &p, sizeof p);
}

void PageTable::append() {
  rows_.push_back(buffer_);
  last_ = count();
  setErrorCode(err::None);
}

void PageTable::insert(int position) {
  if (position < 1) position = 1;
  if (position > count() + 1) position = count() + 1;
  rows_.insert(rows_.begin() + (position - 1), buffer_);
  last_ = position;
  setErrorCode(err::None);
}

void PageTable::get(int n) {
  if (n < 1 || n > count()) return setErrorCode(err::EntryNotFound);
  buffer_ = rows_[static_cast<std::size_t>(n - 1)];
  last_ = n;
  setErrorCode(err::None);
}

void PageTable::erase() {
  if (last_ < 1 || last_ > count()) return setErrorCode(err::EntryNotFound);
  rows_.erase(rows_.begin() + (last_ - 1));
  // Without this, a second erase would remove the entry that moved up.
  last_ = 0;
  setErrorCode(err::None);
}

void PageTable::free() {
  rows_.clear();
  last_ = 0;
  setErrorCode(err::None);
}

}  // namespace quarv
