/*
 * Serves report lines from memory, reading the report only on a miss. A fetch looks the line up in
 * blocks_, which mirrors the table's slots, and a miss fills slots in rotation. Only one slot's
 * copy is in slot_ at a time, and returned pointers point into it. Until build() has made slots, a
 * fetch finds nothing.
 */
#include "reports/view_cache.h"

#include "errors/chkerr.h"
#include "services/values/error.h"

namespace quarv::view {

void LineCache::build(int maxSlots) {
  table_.free();
  blocks_.clear();
  slot_ = CacheSlot{};
  for (int i = 0; i < maxSlots; ++i) {
    if (!table_.append()) break;  // out of memory: the slots we got
    blocks_.push_back({});
  }
  // Running out of memory only means fewer slots, so no error is left set.
  setErrorCode(err::None);
  inBuffer_ = 0;
  nextSlot_ = 1;
  highest_ = 0;
  loads_ = 0;
}

void LineCache::free() {
  table_.free();
  blocks_.clear();
  inBuffer_ = 0;
}

int LineCache::find(LineNo n) const {
  for (int i = 0; i < slots(); ++i) {
    const Block& b = blocks_[i];
    if (b.first != 0 && b.first <= n && n < b.first + b.count) return i + 1;
  }
  return 0;
}

void LineCache::bring(int slot) {
  if (slot == inBuffer_) return;
  CHKERR(table_.get(slot), "VIEW_/546");
  inBuffer_ = slot;
}

int LineCache::load(LineNo start) {
  if (slots() == 0) return 0;
  if (reading_) reading_();
  const int slot = nextSlot_;
  nextSlot_ = nextSlot_ % slots() + 1;
  bring(slot);
  slot_.firstLine = start;
  slot_.lineCount = 0;
  while (slot_.lineCount < kBlockLines &&
         lines_.read(start + slot_.lineCount, slot_.lines[slot_.lineCount]))
    ++slot_.lineCount;
  // A first line of 0 makes find() pass over this slot.
  if (slot_.lineCount == 0) slot_.firstLine = 0;
  CHKERR(table_.put(), "VIEW_/546");
  blocks_[slot - 1] = {slot_.firstLine, slot_.lineCount};
  ++loads_;
  return slot_.lineCount > 0 ? slot : 0;
}

const LineText* LineCache::fetch(LineNo n) {
  if (n < 1) return nullptr;
  if (int slot = find(n)) {
    bring(slot);
    return &slot_.lines[n - slot_.firstLine];
  }
  if (n > lines_.known() && lines_.endReached()) return nullptr;
  const bool forward = n > highest_;
  const LineNo start = forward ? n : (n >= kBlockLines ? n - (kBlockLines - 1) : 1);
  highest_ = n;
  const int slot = load(start);
  if (slot == 0) return nullptr;
  if (forward) {
    // Staying below slots() keeps the rotation from overwriting the block just loaded for n.
    for (int ahead = 1; ahead <= 3 && ahead < slots(); ++ahead) {
      // Read ahead only while the file goes on.
      if (lines_.endReached() && start + ahead * kBlockLines > lines_.known()) break;
      load(start + ahead * kBlockLines);
    }
  } else if (start > kBlockLines && slots() > 1 && !find(start - kBlockLines)) {
    load(start - kBlockLines);
  }
  // Loading neighbours may have left another slot in slot_.
  bring(slot);
  return &slot_.lines[n - slot_.firstLine];
}

}  // namespace quarv::view
