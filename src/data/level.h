// LEVEL.DAT: a description for each authorization level. Part of the data
// model; the program itself neither opens nor creates it.
//
// Record LEV:RECORD, 31 bytes:
//   OFFSET  SIZE  FIELD     DESCRIPTION
//        0     1  LEV:LEVEL  authorization level (byte)
//        1    30  LEV:DESC   what the level is for
//
// No memo.
//
// Keys:
//   LEV:LEVELKEY  LEVEL  1 byte  unique, blank entries left out
//
// May be created; no owner password.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout LEVEL;
}

struct LevRecord {
  Byte LEVEL = 0;
  Text<30> DESC;

  static constexpr int RECORD_LENGTH = 31;
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const LevRecord&) const = default;
};

static_assert(offsetof(LevRecord, LEVEL) == 0);
static_assert(offsetof(LevRecord, DESC) == 1);
static_assert(sizeof(LevRecord) == LevRecord::RECORD_LENGTH);

extern LevRecord LEV;

struct LevelFile : RecordFile {
  LevelFile();
  Key LEVELKEY{this, 0};
};

extern LevelFile LEVEL;

}  // namespace quarv
