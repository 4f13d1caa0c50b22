// REFERENC.DAT: reference notes, a description, a date and the note text
// in the memo.
//
// Record REF:RECORD, 48 bytes:
//   OFFSET  SIZE  FIELD            DESCRIPTION
//        0    40  REF:DESCRIPTION  what the note is about
//       40     8  REF:DATE         date text, month/day/year (" 1/05/26")
//
// Memo REF:COMMENTS: 15 lines of 75 characters (1125 bytes).
//
// Keys:
//   REF:BY_DESCRIPT  DESCRIPTION  40 bytes  duplicates allowed, case folded, blank entries left out
//
// May be created; protected by the data-file password.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout REFERENC;
}

struct RefRecord {
  Text<40> DESCRIPTION;
  Text<8> DATE;
  Text<1125> COMMENTS;  // the memo

  static constexpr int RECORD_LENGTH = 48;
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const RefRecord&) const = default;
};

static_assert(offsetof(RefRecord, DESCRIPTION) == 0);
static_assert(offsetof(RefRecord, DATE) == 40);
static_assert(offsetof(RefRecord, COMMENTS) == RefRecord::RECORD_LENGTH);
static_assert(sizeof(RefRecord) == 48 + 1125);

extern RefRecord REF;

struct ReferencFile : RecordFile {
  ReferencFile();
  Key BY_DESCRIPT{this, 0};
};

extern ReferencFile REFERENC;

}  // namespace quarv
