// MISCNBRS.DAT: miscellaneous numbers, a description and a number each.
//
// Record MIS:RECORD, 72 bytes:
//   OFFSET  SIZE  FIELD            DESCRIPTION
//        0    40  MIS:DESCRIPTION  what the number reaches
//       40    12  MIS:PHONENBR     the number
//       52    20  MIS:COMMENTS     a short remark
//
// No memo.
//
// Keys:
//   MIS:BY_DESC  DESCRIPTION  40 bytes  duplicates allowed, case folded, blank entries left out
//
// May be created; protected by the data-file password.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout MISCNBRS;
}

struct MisRecord {
  Text<40> DESCRIPTION;
  Text<12> PHONENBR;
  Text<20> COMMENTS;

  static constexpr int RECORD_LENGTH = 72;
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const MisRecord&) const = default;
};

static_assert(offsetof(MisRecord, DESCRIPTION) == 0);
static_assert(offsetof(MisRecord, PHONENBR) == 40);
static_assert(offsetof(MisRecord, COMMENTS) == 52);
static_assert(sizeof(MisRecord) == MisRecord::RECORD_LENGTH);

extern MisRecord MIS;

struct MiscnbrsFile : RecordFile {
  MiscnbrsFile();
  Key BY_DESC{this, 0};
};

extern MiscnbrsFile MISCNBRS;

}  // namespace quarv
