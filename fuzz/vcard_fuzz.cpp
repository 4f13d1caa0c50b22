// The vCard reader of quarvadm import and the memo lines it keeps values
// in, over arbitrary text. Invariants: the reading ends, the cards come in
// order with their values in UTF-8 and never more properties than a card
// may hold; a property's memo entry, written into a memo of either width
// and read back, is the same entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/cp437.h"
#include "formats/vcard.h"
#include "formats/vcard_memo.h"
#include "invariant.h"
#include "support/tool_error.h"

namespace {

bool validUtf8(std::string_view s) {
  char32_t c = 0;
  while (!s.empty()) {
    std::size_t n = quarv::decodeUtf8(s, c);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

void memoRoundTrip(const quarv::adm::MemoEntry& e, int width) {
  using namespace quarv::adm;
  std::string line = memoLineOf(e);
  std::vector<std::string> lines = memoLines({}, {line}, width);
  std::string memo;
  for (const std::string& l : lines) {
    check(int(l.size()) <= width);
    memo += l + std::string(std::size_t(width) - l.size(), ' ');
  }
  ReadMemo back = readMemo(memo, width);
  auto direct = memoEntryFrom(line);
  if (!direct) return;  // a head this table does not read back: a note line
  check(direct->label == e.label && direct->value == e.value);
  check(back.note.empty() && back.entries.size() == 1);
  check(back.entries[0].label == e.label && back.entries[0].value == e.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarv::adm;
  VcardReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  Vcard card;
  int last = 0;
  try {
    while (reader.next(card)) {
      check(card.number == last + 1);
      last = card.number;
      check(card.properties.size() <= kMostCardProperties);
      for (const VcardProperty& p : card.properties) {
        check(validUtf8(p.value) && !p.name.empty());
        MemoEntry e = memoEntryOf(p);
        memoRoundTrip(e, 47);
        memoRoundTrip(e, 75);
      }
    }
  } catch (const ToolError&) {
    // Text that is not vCard: refused with its line, as it should be.
  }
  return 0;
}
