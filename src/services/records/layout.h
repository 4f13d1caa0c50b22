// Record layouts as data. A file's layout names its fields with their
// types, widths and offsets, its keys with their components and
// attributes, its memo and its file attributes; the record engine works
// from these tables alone, so the nine files of the program are nine
// tables, not nine copies of code.
#pragma once

#include <string_view>
#include <vector>

namespace quarv {

enum class FieldType { Text, Byte, Short, Long };

// What a field's value means beyond its type, where it is more than a text
// or a number: the display format it is shown and typed in.
enum class FieldMeaning {
  Plain,       // a text, or a number of the type's range
  DateNumber,  // a long holding a date number (0: no date)
  TimeNumber,  // a long holding a time number (0: no time)
  DateText,    // a text of 8 holding a date as month/day/year shows it
};

struct FieldDef {
  std::string_view name;  // as the layout spells it: "DIR:LASTNAME"
  FieldType type;
  int width;         // bytes of one element
  int offset;        // from the start of the record
  int elements = 1;  // an array field repeats its element
  FieldMeaning meaning = FieldMeaning::Plain;
};

struct KeyDef {
  std::string_view name;        // "DIR:BY_LASTNAME"
  std::vector<int> components;  // indices into FileLayout::fields
  bool unique = false;
  bool foldCase = false;
  bool excludeBlank = true;  // records with all components blank/zero get no entry
};

enum class OwnerPassword { None, DataFile, UserFile };

struct FileLayout {
  std::string_view name;      // "DIRECT"
  std::string_view diskName;  // "DIRECT.DAT"
  std::string_view prefix;    // "DIR"
  int recordLength;
  std::vector<FieldDef> fields;
  std::vector<KeyDef> keys;
  std::string_view memoName;  // empty: no memo
  int memoLines = 0;
  int memoWidth = 0;
  bool mayCreate = true;
  OwnerPassword password = OwnerPassword::None;
  // Every record carries a keyed chain value (a seal) beside its bytes, so
  // that a record removed or altered by another tool is found (the
  // access log).
  bool sealed = false;

  int memoSize() const { return memoLines * memoWidth; }
};

}  // namespace quarv
