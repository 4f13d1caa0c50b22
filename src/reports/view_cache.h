// The viewer's line cache: a memory table of slots, each a block of up to
// 23 consecutive lines, so that paging over lines already seen reads
// nothing. The viewer gets up to 255 slots (fewer when memory runs out)
// and keeps that number for the call; blocks are loaded into the slots in
// turn, the oldest making room.
//
// Fetching line n: a slot that holds it gives it. Otherwise, when the user
// moves forward (n beyond every line asked for so far) the block from n on
// is loaded and the three blocks after it are read ahead (92 lines); when
// the user moves back, the block that ends at n is loaded, and the block
// before it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "reports/view_lines.h"
#include "services/records/memory_table.h"

namespace quarv::view {

inline constexpr int kBlockLines = 23;
inline constexpr int kMaxSlots = 255;

struct CacheSlot {
  std::int64_t firstLine = 0;  // 0: empty
  std::uint8_t lineCount = 0;  // 0 .. 23
  std::array<LineText, kBlockLines> lines;
};

class LineCache {
 public:
  explicit LineCache(ReportLines& lines) : lines_(lines), table_(slot_) {}

  // Frees the table and appends empty slots, up to maxSlots or until memory
  // runs out.
  void build(int maxSlots = kMaxSlots);
  void free();
  int slots() const { return static_cast<int>(blocks_.size()); }

  // Line n, or nullptr when there is none; valid until the next fetch.
  const LineText* fetch(LineNo n);

  // Called before a block is read from the report.
  void onRead(std::function<void()> reading) { reading_ = std::move(reading); }
  // Blocks loaded so far.
  long loads() const { return loads_; }

 private:
  struct Block {
    LineNo first = 0;
    int count = 0;
  };
  int find(LineNo n) const;  // slot number holding line n, 0 when none
  int load(LineNo start);    // slot number loaded, 0 when the block is empty
  void bring(int slot);      // that slot into the entry buffer

  ReportLines& lines_;
  CacheSlot slot_;  // the entry buffer of the table
  MemoryTable<CacheSlot> table_;
  std::vector<Block> blocks_;  // what each slot holds, to look up without reading it
  int inBuffer_ = 0;           // slot number whose copy is in slot_
  int nextSlot_ = 1;
  LineNo highest_ = 0;
  long loads_ = 0;
  std::function<void()> reading_;
};

}  // namespace quarv::view
