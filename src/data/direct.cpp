/*
 * Describes the staff directory's record and keys to the shared RecordFile code and gives it the
 * buffer DIR to work on. The Key members of DirectFile refer to the keys list by number, BY_EXT
 * being 2, so the two must stay in the same order.
 */
#include "data/direct.h"

namespace quarv {

namespace {
// Positions in the fields list, used to compose the keys. A field inserted there must be inserted
// here at the same place, or the keys would silently be built from the wrong fields.
enum { LASTNAME, FIRSTNAM, ORGCODE, EXT, ALTEXT, LOCCODE, EMPSTAT, COMMENT };
}

// Buffer and file object follow the layout in this file, so that they are
// built after it.
const FileLayout layouts::DIRECT{
    .name = "DIRECT",
    .diskName = "DIRECT.DAT",
    .prefix = "DIR",
    .recordLength = 81,
    .fields = {{"DIR:LASTNAME", FieldType::Text, 12, 0},
               {"DIR:FIRSTNAM", FieldType::Text, 10, 12},
               {"DIR:ORGCODE", FieldType::Text, 14, 22},
               {"DIR:EXT", FieldType::Text, 12, 36},
               {"DIR:ALTEXT", FieldType::Text, 12, 48},
               {"DIR:LOCCODE", FieldType::Text, 14, 60},
               {"DIR:EMPSTAT", FieldType::Text, 6, 74},
               {"DIR:COMMENT", FieldType::Text, 1, 80}},
    .keys = {{"DIR:BY_LASTNAME", {LASTNAME, FIRSTNAM}, false, true},
             {"DIR:BY_ORGCODE", {ORGCODE, LASTNAME, FIRSTNAM}, false, true},
             {"DIR:BY_EXT", {EXT, LASTNAME}, false, true},
             {"DIR:BY_LOCCODE", {LOCCODE, LASTNAME, FIRSTNAM}, false, true},
             {"DIR:BY_EMPSTAT", {EMPSTAT, LASTNAME, FIRSTNAM}, false, true}},
    .memoName = "DIR:MEMO",
    .memoLines = 7,
    .memoWidth = 47,
    .mayCreate = true,
    .password = OwnerPassword::DataFile,
};

DirRecord DIR;

// The memo pointer lies 81 bytes into DIR, directly behind the record bytes.
DirectFile::DirectFile() : RecordFile(layouts::DIRECT, &DIR, DIR.MEMO.bytes.data()) {}

DirectFile DIRECT;

}  // namespace quarv
