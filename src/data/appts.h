// APPTS.DAT: one record per calendar day that has appointments or notes.
//
// Record APP:RECORD, 2166 bytes:
//   OFFSET  SIZE  FIELD               DESCRIPTION
//        0     4  APP:DATE            date number of the day (long)
//        4  2160  APP:APPOINTMENT     54 slots of 40 characters; slot k
//                                     (1 to 54) at 4 + (k - 1) * 40
//     2164     1  APP:AM              byte, set by the day screen
//     2165     1  APP:PM              byte, set by the day screen
//
// Memo APP:COMMENTS: 18 lines of 70 characters (1260 bytes).
//
// Keys:
//   APP:DATE_KEY  DATE  4 bytes  unique; every record has an entry, date 0 too
//
// May be created; protected by the data-file password.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout APPTS;
}

struct AppRecord {
  Long DATE;
  std::array<Text<40>, 54> APPOINTMENT;  // slot k is APPOINTMENT[k - 1]
  Byte AM = 0;
  Byte PM = 0;
  Text<1260> COMMENTS;  // the memo

  static constexpr int RECORD_LENGTH = 2166;
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const AppRecord&) const = default;
};

static_assert(offsetof(AppRecord, DATE) == 0);
static_assert(offsetof(AppRecord, APPOINTMENT) == 4);
static_assert(sizeof(AppRecord::APPOINTMENT) == 2160);
static_assert(offsetof(AppRecord, AM) == 2164);
static_assert(offsetof(AppRecord, PM) == 2165);
static_assert(offsetof(AppRecord, COMMENTS) == AppRecord::RECORD_LENGTH);
static_assert(sizeof(AppRecord) == 2166 + 1260);

extern AppRecord APP;

struct ApptsFile : RecordFile {
  ApptsFile();
  Key DATE_KEY{this, 0};
};

extern ApptsFile APPTS;

}  // namespace quarv
