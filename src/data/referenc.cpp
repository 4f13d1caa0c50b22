/*
 * Describes the reference notes, whose memo text lies in the same buffer object as the record.
 */
#include "data/referenc.h"

namespace quarv {

const FileLayout layouts::REFERENC{
    .name = "REFERENC",
    .diskName = "REFERENC.DAT",
    .prefix = "REF",
    .recordLength = 48,
    .fields = {{"REF:DESCRIPTION", FieldType::Text, 40, 0},
               {"REF:DATE", FieldType::Text, 8, 40, 1, FieldMeaning::DateText}},
    .keys = {{"REF:BY_DESCRIPT", {0}, false, true}},
    .memoName = "REF:COMMENTS",
    .memoLines = 15,
    .memoWidth = 75,
    .mayCreate = true,
    .password = OwnerPassword::DataFile,
};

RefRecord REF;

// The memo pointer leads into REF itself, just behind the 48 record bytes.
ReferencFile::ReferencFile() : RecordFile(layouts::REFERENC, &REF, REF.COMMENTS.bytes.data()) {}

ReferencFile REFERENC;

}  // namespace quarv
