#include "data/log.h"

#include "data/user.h"

namespace quarv {

namespace {
// Positions in the fields list below, used by the key: ACCESSDATE is 3, the fourth field. A field
// inserted ahead of ACCESSTIME shifts them, so both lists must change together.
enum { USERID, ACT, DENIED, ACCESSDATE, ACCESSTIME };
}

const FileLayout layouts::LOG{
    .name = "LOG",
    .diskName = "LOG.DAT",
    .prefix = "LOG",
    .recordLength = 69,
    .fields = {{"LOG:USERID", FieldType::Text, 10, 0},
               {"LOG:ACT", FieldType::Text, 6, 10},
               {"LOG:DENIED", FieldType::Text, 6, 16},
               {"LOG:ACCESSDATE", FieldType::Long, 4, 22, 1, FieldMeaning::DateNumber},
               {"LOG:ACCESSTIME", FieldType::Long, 4, 26, 1, FieldMeaning::TimeNumber},
               {"LOG:PROGRAMID", FieldType::Text, 8, 30},
               {"LOG:MENUCHOICE", FieldType::Text, 30, 38},
               {"LOG:DENIEDLEVEL", FieldType::Byte, 1, 68}},
    .keys = {{"LOG:DATEKEY", {ACCESSDATE, ACCESSTIME, USERID}, false, true}},
    .mayCreate = true,
    .password = OwnerPassword::None,
    .sealed = true,
};

LogRecord LOG;

// The seal's anchor lives in the enciphered user file, which every
// station opens and which no tool without the user-file key can change.
LogFile::LogFile() : RecordFile(layouts::LOG, &LOG, nullptr) { setSealAnchor(&USER); }

LogFile LOGFILE;

}  // namespace quarv
