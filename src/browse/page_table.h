// The page table of a browse: the rows on screen as a memory table of
// entries, entry 1 on the top list row. An entry is the listed fields of a
// record, copied byte for byte in the order of the list's columns, and the
// record pointer:
//
//   OFFSET     SIZE         DESCRIPTION
//        0     w1           first listed field
//       w1     w2           second listed field
//      ...
//        n     4            record pointer (native long)
//
// The operations work on the entry buffer and set the error code as every
// memory-table operation does: reading an entry below 1 or above the count
// is error 30 "ENTRY NOT FOUND" and reads nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace quarv {

class PageTable {
 public:
  explicit PageTable(int entrySize);

  std::vector<char>& buffer() { return buffer_; }
  const std::vector<char>& buffer() const { return buffer_; }
  std::int32_t pointer() const;
  void setPointer(std::int32_t p);

  void append();             // the entry buffer as the last entry
  void insert(int position); // ... as entry `position` (1: the first)
  void get(int n);           // entry n into the entry buffer; 30 when none
  void erase();              // the entry last read or added
  void free();               // every entry
  int count() const { return static_cast<int>(rows_.size()); }

 private:
  int size_;
  std::vector<char> buffer_;
  std::vector<std::vector<char>> rows_;
  int last_ = 0;  // entry last read or added; 0: none
};

}  // namespace quarv
