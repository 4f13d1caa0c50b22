// LOG.DAT: the access log, one record per logged event.
//
// Record LOG:RECORD, 69 bytes:
//   OFFSET  SIZE  FIELD            DESCRIPTION
//        0    10  LOG:USERID       user id at the time of the event
//       10     6  LOG:ACT          "LogON", "Add", "Update", "Delete", "Transf" or blank
//       16     6  LOG:DENIED       "DENIED" or blank
//       22     4  LOG:ACCESSDATE   date number (long)
//       26     4  LOG:ACCESSTIME   time number (long)
//       30     8  LOG:PROGRAMID    program identifier
//       38    30  LOG:MENUCHOICE   procedure name or sign-on text
//       68     1  LOG:DENIEDLEVEL  required level of a refused check, else 0
//
// No memo.
//
// Keys:
//   LOG:DATEKEY  ACCESSDATE, ACCESSTIME, USERID  18 bytes  duplicates allowed,
//                case folded, blank entries left out
//
// May be created; no owner password. Sealed: each record carries a keyed
// chain value beside its bytes (services/records/record_seal.h), keyed with
// the settings' log secret, so that `quarvadm check` finds a record that
// another tool removed or altered. How far the seal has come is anchored
// in USER.DAT, which a tool without the user-file key cannot change, so
// that a log stripped of its seals, cut short, emptied or deleted is found
// too.
//
// LOG names both the record buffer (LOG.USERID, as the layout spells the
// fields) and the file on disk; the file object is LOGFILE, so that the
// buffer keeps the prefix as every other file's buffer does.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout LOG;
}

struct LogRecord {
  Text<10> USERID;
  Text<6> ACT;
  Text<6> DENIED;
  Long ACCESSDATE;
  Long ACCESSTIME;
  Text<8> PROGRAMID;
  Text<30> MENUCHOICE;
  Byte DENIEDLEVEL = 0;

  static constexpr int RECORD_LENGTH = 69;
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const LogRecord&) const = default;
};

static_assert(offsetof(LogRecord, USERID) == 0);
static_assert(offsetof(LogRecord, ACT) == 10);
static_assert(offsetof(LogRecord, DENIED) == 16);
static_assert(offsetof(LogRecord, ACCESSDATE) == 22);
static_assert(offsetof(LogRecord, ACCESSTIME) == 26);
static_assert(offsetof(LogRecord, PROGRAMID) == 30);
static_assert(offsetof(LogRecord, MENUCHOICE) == 38);
static_assert(offsetof(LogRecord, DENIEDLEVEL) == 68);
static_assert(sizeof(LogRecord) == LogRecord::RECORD_LENGTH);

extern LogRecord LOG;

struct LogFile : RecordFile {
  LogFile();
  Key DATEKEY{this, 0};
};

extern LogFile LOGFILE;

// LOG:MENUCHOICE of the record that the program writes first into a log
// that falls short of its anchor (G_OPENFILES): the log was missing and is
// made again, or its newest records are gone.
inline constexpr std::string_view kLogMadeAgain = "LOG.DAT MADE AGAIN";
inline constexpr std::string_view kLogCutShort = "LOG.DAT CUT SHORT";

}  // namespace quarv
