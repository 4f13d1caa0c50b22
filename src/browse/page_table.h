// The page table of a browse: the rows on screen as a memory table, entry 1
// on the top list row, at most 16 entries. An entry is the listed fields of
// a record, copied byte for byte in the order of the list's columns, and
// the record pointer:
//
//   OFFSET     SIZE   DESCRIPTION
//        0     w1     first listed field
//       w1     w2     second listed field
//      ...
//        n      4     record pointer (native int32)
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "services/records/memory_table.h"

namespace quarv {

struct PageTable {
  // fields: the bytes of the listed fields.
  explicit PageTable(int fields)
      : entry(static_cast<std::size_t>(fields) + sizeof(std::int32_t), ' ') {}
  PageTable(const PageTable&) = delete;  // rows works on this entry
  PageTable& operator=(const PageTable&) = delete;

  std::vector<char> entry;  // the entry buffer
  MemoryTable<std::vector<char>> rows{entry};

  std::int32_t pointer() const {
    std::int32_t p;
    std::memcpy(&p, entry.data() + entry.size() - sizeof p, sizeof p);
    return p;
  }
  void setPointer(std::int32_t p) {
    std::memcpy(entry.data() + entry.size() - sizeof p, &p, sizeof p);
  }
};

}  // namespace quarv
