// The CSV reader of quarvadm import over arbitrary text. Invariants: the
// reading ends (each record moves on), a record's line is never before the
// last one's, and a record read back from the line csvLine writes for it
// is the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "formats/csv.h"
#include "invariant.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quarv::adm::CsvReader;
  CsvReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  int lastLine = 0;
  std::size_t records = 0;
  while (auto record = reader.next()) {
    check(++records <= size + 1);
    check(record->line >= lastLine && record->line >= 1);
    lastLine = record->line;
    // A record of one empty field is an empty line, which the reader
    // passes over: it has no line of its own to come back from.
    if (record->fields.size() == 1 && record->fields[0].empty()) continue;
    const std::string line = quarv::adm::csvLine(record->fields);
    CsvReader again(line);
    auto back = again.next();
    check(back.has_value() && again.error().empty());
    check(back->fields == record->fields);
    check(!again.next().has_value());
  }
  return 0;
}
