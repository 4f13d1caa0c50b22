// DIRECT.DAT: the staff telephone directory, one record per person.
//
// Record DIR:RECORD, 81 bytes:
//   OFFSET  SIZE  FIELD          DESCRIPTION
//        0    12  DIR:LASTNAME   last name
//       12    10  DIR:FIRSTNAM   first name
//       22    14  DIR:ORGCODE    department (organisation code)
//       36    12  DIR:EXT        telephone extension
//       48    12  DIR:ALTEXT     alternative number
//       60    14  DIR:LOCCODE    location
//       74     6  DIR:EMPSTAT    employment status
//       80     1  DIR:COMMENT    marker: the memo holds something worth reading
//
// Memo DIR:MEMO: 7 lines of 47 characters (329 bytes).
//
// Keys (all: duplicates allowed, case folded, blank entries left out):
//   DIR:BY_LASTNAME  LASTNAME, FIRSTNAM             22 bytes
//   DIR:BY_ORGCODE   ORGCODE, LASTNAME, FIRSTNAM    36 bytes
//   DIR:BY_EXT       EXT, LASTNAME                  24 bytes
//   DIR:BY_LOCCODE   LOCCODE, LASTNAME, FIRSTNAM    36 bytes
//   DIR:BY_EMPSTAT   EMPSTAT, LASTNAME, FIRSTNAM    28 bytes
//
// May be created; protected by the data-file password.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout DIRECT;
}

struct DirRecord {
  Text<12> LASTNAME;
  Text<10> FIRSTNAM;
  Text<14> ORGCODE;
  Text<12> EXT;
  Text<12> ALTEXT;
  Text<14> LOCCODE;
  Text<6> EMPSTAT;
  Text<1> COMMENT;
  Text<329> MEMO;  // kept beside the record, not in its bytes

  static constexpr int RECORD_LENGTH = 81;
  // DIR:RECORD, the record bytes without the memo.
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const DirRecord&) const = default;
};

static_assert(offsetof(DirRecord, LASTNAME) == 0);
static_assert(offsetof(DirRecord, FIRSTNAM) == 12);
static_assert(offsetof(DirRecord, ORGCODE) == 22);
static_assert(offsetof(DirRecord, EXT) == 36);
static_assert(offsetof(DirRecord, ALTEXT) == 48);
static_assert(offsetof(DirRecord, LOCCODE) == 60);
static_assert(offsetof(DirRecord, EMPSTAT) == 74);
static_assert(offsetof(DirRecord, COMMENT) == 80);
static_assert(offsetof(DirRecord, MEMO) == DirRecord::RECORD_LENGTH);
static_assert(sizeof(DirRecord) == 81 + 329);

extern DirRecord DIR;

struct DirectFile : RecordFile {
  DirectFile();
  Key BY_LASTNAME{this, 0};
  Key BY_ORGCODE{this, 1};
  Key BY_EXT{this, 2};
  Key BY_LOCCODE{this, 3};
  Key BY_EMPSTAT{this, 4};
};

extern DirectFile DIRECT;

}  // namespace quarv
