/*
 * Lays out the key table and joins it to its buffer and file object.
 */
#include "data/mos_keys.h"

namespace quarv {

// The order of the keys counts: MOKEY_KEY and MONUM_KEY are built with 0 and 1.
const FileLayout layouts::MOS_KEYS{
    .name = "MOS_KEYS",
    .diskName = "MOS_KEYS.DAT",
    .prefix = "MOU",
    .recordLength = 16,
    .fields = {{"MOU:KEY_NAME", FieldType::Text, 12, 0},
               {"MOU:MOKEY_CODE", FieldType::Long, 4, 12}},
    .keys = {{"MOU:MOKEY_KEY", {0}, true, true}, {"MOU:MONUM_KEY", {1}, true, false}},
    .mayCreate = true,
    .password = OwnerPassword::None,
};

MouRecord MOU;

MosKeysFile::MosKeysFile() : RecordFile(layouts::MOS_KEYS, &MOU, nullptr) {}

MosKeysFile MOS_KEYS;

}  // namespace quarv
