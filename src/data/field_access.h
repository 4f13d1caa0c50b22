// Fields read and written by name through a file's layout table, for code
// that handles any file alike (CSV import and export, synthetic data).
// Texts travel as the bytes they are stored as (code page 437), without
// trailing blanks; numbers as decimal text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/records/layout.h"

namespace quarv {

// Index into layout.fields or layout.keys; -1 when there is none. Names
// as the layout spells them: "DIR:LASTNAME", "DIR:BY_LASTNAME".
int findField(const FileLayout& layout, std::string_view name);
int findKey(const FileLayout& layout, std::string_view name);

// Fields that hold secrets (the password hash and the sealed password
// field of USER): never exported, never imported.
bool isSecretField(std::string_view fieldName);

// One column of a record: one element of a field, or the memo.
//   "DIR:LASTNAME"         field 0, element 0
//   "APP:APPOINTMENT[1]"   field 1, element 0 (elements count from 1 in names)
//   "DIR:MEMO"             field -1: the memo
struct Column {
  std::string name;
  int field = -1;
  int element = 0;
  bool isMemo() const { return field < 0; }
};

// Every column of the layout in record order, the memo last; secret fields
// left out.
std::vector<Column> columns(const FileLayout& layout);
std::optional<Column> findColumn(const FileLayout& layout, std::string_view name);

// The column's value: a text without trailing blanks, or a decimal number.
std::string readColumn(const FileLayout& layout, const char* record, const char* memo,
                       const Column& column);

// Blanks every text and zeroes every number of a record, and blanks the
// memo; what clearing a buffer does, without a file.
void blankRecord(const FileLayout& layout, char* record, char* memo);

// Sets the column from a value in the form readColumn gives (a text is
// blank-padded; an empty number is 0). Returns what is wrong with the
// value, and leaves the column untouched, when it does not fit; empty when
// it was set.
std::string writeColumn(const FileLayout& layout, char* record, char* memo, const Column& column,
                        std::string_view value);

}  // namespace quarv
