// MOS_KEYS.DAT: a table of key names and key codes. Part of the data
// model; the program itself neither opens nor creates it.
//
// Record MOU:RECORD, 16 bytes:
//   OFFSET  SIZE  FIELD           DESCRIPTION
//        0    12  MOU:KEY_NAME    name of the key
//       12     4  MOU:MOKEY_CODE  key code (long)
//
// No memo.
//
// Keys:
//   MOU:MOKEY_KEY  KEY_NAME    12 bytes  unique, case folded, blank entries left out
//   MOU:MONUM_KEY  MOKEY_CODE   4 bytes  unique, blank entries left out
//
// May be created; no owner password.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout MOS_KEYS;
}

struct MouRecord {
  Text<12> KEY_NAME;
  Long MOKEY_CODE;

  static constexpr int RECORD_LENGTH = 16;
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const MouRecord&) const = default;
};

static_assert(offsetof(MouRecord, KEY_NAME) == 0);
static_assert(offsetof(MouRecord, MOKEY_CODE) == 12);
static_assert(sizeof(MouRecord) == MouRecord::RECORD_LENGTH);

extern MouRecord MOU;

struct MosKeysFile : RecordFile {
  MosKeysFile();
  Key MOKEY_KEY{this, 0};
  Key MONUM_KEY{this, 1};
};

extern MosKeysFile MOS_KEYS;

}  // namespace quarv
