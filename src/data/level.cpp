/*
 * Defines the level file: its layout, the record buffer and the file object that reads into it.
 */
#include "data/level.h"

namespace quarv {

const FileLayout layouts::LEVEL{
    .name = "LEVEL",
    .diskName = "LEVEL.DAT",
    .prefix = "LEV",
    .recordLength = 31,
    .fields = {{"LEV:LEVEL", FieldType::Byte, 1, 0}, {"LEV:DESC", FieldType::Text, 30, 1}},
    .keys = {{"LEV:LEVELKEY", {0}, true, false}},
    .mayCreate = true,
    .password = OwnerPassword::None,
};

LevRecord LEV;

LevelFile::LevelFile() : RecordFile(layouts::LEVEL, &LEV, nullptr) {}

// Stays below the layout and LEV, which its constructor takes.
LevelFile LEVEL;

}  // namespace quarv
