/*
 * Converts between the raw bytes of a record and text values, guided only by a layout table. A
 * name is first resolved to a Column, which readColumn and writeColumn then turn into an address
 * in the caller's record or memo buffer. Nothing is kept between calls, and the buffers must be as
 * large as the layout says. Problems with a value come back as a sentence naming the column, not
 * as an exception.
 */
#include "data/field_access.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quarv {

namespace {

struct Range {
  long long low, high;
};

// The limits are those of the stored width, so a value that passes them survives storeNumber and
// loadNumber unchanged.
Range rangeOf(FieldType type) {
  switch (type) {
    case FieldType::Byte:
      return {0, 255};
    case FieldType::Short:
      return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    case FieldType::Long:
      return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    case FieldType::Text:
      break;
  }
  return {0, 0};
}

// Numbers are stored little-endian, as services/values/fields.h lays them out.
long long loadNumber(const unsigned char* p, FieldType type) {
  switch (type) {
    case FieldType::Byte:
      return p[0];
    case FieldType::Short:
      // The cast restores the sign: bytes FF FF combine to 65535 and become -1.
      return static_cast<std::int16_t>(p[0] | p[1] << 8);
    case FieldType::Long:
      // Each byte is widened to unsigned first, so that shifting the top one by 24 cannot run into
      // the sign bit of an int.
      return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                       std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
    case FieldType::Text:
      break;
  }
  return 0;
}

void storeNumber(unsigned char* p, FieldType type, long long v) {
  // Negative values wrap to two's complement: -2 becomes FFFFFFFE, and a Short keeps its low two
  // bytes, FE FF. The caller has checked the range, since higher bytes are simply dropped.
  auto u = static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
  int n = type == FieldType::Byte ? 1 : type == FieldType::Short ? 2 : 4;
  for (int i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::string trimmed(const char* p, std::size_t n) {
  while (n > 0 && p[n - 1] == ' ') --n;
  return {p, n};
}

std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string storeText(char* p, std::size_t width, std::string_view value, std::string_view name) {
  // Trailing blanks do not count towards the width, as the padding would supply them anyway.
  value = withoutTrailingBlanks(value);
  if (value.size() > width)
    return std::string(name) + ": too long (" + std::to_string(width) + " characters at most)";
  // Nothing is written before the length check has passed. For a width of 10, "ANN" copies 3 bytes
  // and pads 7.
  std::memcpy(p, value.data(), value.size());
  std::memset(p + value.size(), ' ', width - value.size());
  return {};
}

}  // namespace

int findField(const FileLayout& layout, std::string_view name) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i)
    if (layout.fields[i].name == name) return static_cast<int>(i);
  return -1;
}

int findKey(const FileLayout& layout, std::string_view name) {
  for (std::size_t i = 0; i < layout.keys.size(); ++i)
    if (layout.keys[i].name == name) return static_cast<int>(i);
  return -1;
}

bool isSecretField(std::string_view fieldName) {
  return fieldName == "USR:PASSWORD" || fieldName == "USR:PWHASH";
}

std::vector<Column> columns(const FileLayout& layout) {
  std::vector<Column> out;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldDef& f = layout.fields[i];
    // Leaving secrets out here also hides them from findColumn, so they cannot be looked up by
    // name either.
    if (isSecretField(f.name)) continue;
    if (f.elements == 1) {
      out.push_back({std::string(f.name), static_cast<int>(i), 0});
      continue;
    }
    // A field with several elements is listed only with its numbers; the bare name
    // "APP:APPOINTMENT" matches no column.
    for (int e = 0; e < f.elements; ++e)
      out.push_back(
          {std::string(f.name) + "[" + std::to_string(e + 1) + "]", static_cast<int>(i), e});
  }
  if (!layout.memoName.empty()) out.push_back({std::string(layout.memoName), -1, 0});
  return out;
}

std::optional<Column> findColumn(const FileLayout& layout, std::string_view name) {
  // The whole list is rebuilt on each call, so a caller with many records should keep the Column
  // it got.
  for (auto& c : columns(layout))
    if (c.name == name) return c;
  return std::nullopt;
}

std::string readColumn(const FileLayout& layout, const char* record, const char* memo,
                       const Column& column) {
  // A null memo reads as empty, whereas writeColumn reports it.
  if (column.isMemo()) return memo ? trimmed(memo, layout.memoSize()) : std::string();
  const FieldDef& f = layout.fields[column.field];
  // APP:APPOINTMENT[3] is element 2 and starts at 4 + 2 * 40 = 84.
  const char* p = record + f.offset + column.element * f.width;
  if (f.type == FieldType::Text) return trimmed(p, f.width);
  return std::to_string(loadNumber(reinterpret_cast<const unsigned char*>(p), f.type));
}

void blankRecord(const FileLayout& layout, char* record, char* memo) {
  // Zeroing comes first and serves the numbers; the loop then overwrites the texts with blanks.
  std::memset(record, 0, layout.recordLength);
  for (const FieldDef& f : layout.fields)
    if (f.type == FieldType::Text)
      std::memset(record + f.offset, ' ', std::size_t(f.width) * f.elements);
  if (memo) std::memset(memo, ' ', layout.memoSize());
}

std::string writeColumn(const FileLayout& layout, char* record, char* memo, const Column& column,
                        std::string_view value) {
  if (column.isMemo()) {
    if (!memo) return column.name + ": the file has no memo";
    return storeText(memo, layout.memoSize(), value, column.name);
  }
  const FieldDef& f = layout.fields[column.field];
  char* p = record + f.offset + column.element * f.width;
  if (f.type == FieldType::Text) return storeText(p, f.width, value, column.name);

  long long v = 0;
  if (!value.empty()) {
    std::string_view digits = value;
    // from_chars does not accept a leading plus sign. A lone "+" leaves no digits and is refused
    // below.
    if (digits.front() == '+') digits.remove_prefix(1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (digits.empty() || end != digits.data() + digits.size() || ec == std::errc::invalid_argument)
      return column.name + ": not a whole number";
    Range r = rangeOf(f.type);
    // On overflow from_chars leaves v at 0, which would pass the limits, so its error code has to
    // be tested as well.
    if (ec == std::errc::result_out_of_range || v < r.low || v > r.high)
      return column.name + ": out of range (" + std::to_string(r.low) + " to " +
             std::to_string(r.high) + ")";
  }
  storeNumber(reinterpret_cast<unsigned char*>(p), f.type, v);
  return {};
}

}  // namespace quarv
