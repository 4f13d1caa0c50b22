// The image table of an update form: a memory table whose entries are
// copies of one record followed by its memo. Entry 1 is the record as the
// form opened it (replaced after a conflict); entry 2 holds the user's
// edited record while the form saves it.
//
// It works as the program's memory tables do: an entry buffer that the
// operations copy to and from, entries numbered from 1, and the error code
// of services/values/error.h set by every operation (30 "ENTRY NOT FOUND"
// for a number outside the table, 8 "INSUFFICIENT MEMORY" when an entry
// cannot be kept), so that the form can hand failures to CHKERR.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quarv {

class ImageTable {
 public:
  explicit ImageTable(std::size_t entrySize) : buffer(entrySize, ' ') {}

  // The entry buffer: entrySize bytes.
  std::string buffer;

  // The buffer as entry n (1 .. count + 1); the entries from n on move up.
  void insert(int n);
  // Entry n into the buffer; 30 and nothing read when there is none.
  void read(int n);
  // The entry last read or inserted, replaced by the buffer / deleted.
  void replace();
  void remove();
  void free();
  int count() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<std::string> entries_;
  int last_ = 0;  // entry last read or inserted; 0: none
};

}  // namespace quarv
