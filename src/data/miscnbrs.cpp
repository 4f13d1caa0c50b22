/*
 * Ties the layout of the miscellaneous numbers to their record buffer and file object.
 */
#include "data/miscnbrs.h"

namespace quarv {

// Offsets add up the sizes before them: 40 + 12 = 52, and 52 + 20 = 72, the record length.
const FileLayout layouts::MISCNBRS{
    .name = "MISCNBRS",
    .diskName = "MISCNBRS.DAT",
    .prefix = "MIS",
    .recordLength = 72,
    .fields = {{"MIS:DESCRIPTION", FieldType::Text, 40, 0},
               {"MIS:PHONENBR", FieldType::Text, 12, 40},
               {"MIS:COMMENTS", FieldType::Text, 20, 52}},
    .keys = {{"MIS:BY_DESC", {0}, false, true}},
    .mayCreate = true,
    .password = OwnerPassword::DataFile,
};

MisRecord MIS;

MiscnbrsFile::MiscnbrsFile() : RecordFile(layouts::MISCNBRS, &MIS, nullptr) {}

MiscnbrsFile MISCNBRS;

}  // namespace quarv
