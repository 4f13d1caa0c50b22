/*
 * Defines the layout of ADDRESS.DAT, the buffer ADD and the file object ADDRESS that joins them.
 * They are built in the order written here, and the constructor needs the first two. It hands over
 * the start of the record and, separately, the start of the memo.
 */
#include "data/address.h"

namespace quarv {

namespace {
// Positions in the fields list below, from which the keys are composed, so both must keep the same
// order: COMPANY is 2, the third field.
enum { FIRST, LAST, COMPANY };
}

// Offsets and widths must follow AddRecord; the asserts there check the struct, not this table.
const FileLayout layouts::ADDRESS{
    .name = "ADDRESS",
    .diskName = "ADDRESS.DAT",
    .prefix = "ADD",
    .recordLength = 333,
    .fields = {{"ADD:FIRST", FieldType::Text, 10, 0},
               {"ADD:LAST", FieldType::Text, 12, 10},
               {"ADD:COMPANY", FieldType::Text, 25, 22},
               {"ADD:PHONE", FieldType::Text, 12, 47},
               {"ADD:EXT", FieldType::Text, 7, 59},
               {"ADD:PHONE2", FieldType::Text, 30, 66},
               {"ADD:FAX", FieldType::Text, 12, 96},
               {"ADD:EMAIL", FieldType::Text, 40, 108},
               {"ADD:ADDRESS1", FieldType::Text, 30, 148},
               {"ADD:ADDRESS2", FieldType::Text, 30, 178},
               {"ADD:CITY", FieldType::Text, 20, 208},
               {"ADD:STATE", FieldType::Text, 20, 228},
               {"ADD:COUNTRY", FieldType::Text, 20, 248},
               {"ADD:ZIPCODE", FieldType::Text, 10, 268},
               {"ADD:COMMENT", FieldType::Text, 55, 278}},
    .keys = {{"ADD:BY_LAST", {LAST, FIRST, COMPANY}, false, true},
             {"ADD:BY_COMPANY", {COMPANY, LAST, FIRST}, false, true}},
    .memoName = "ADD:ADDRMEMO",
    .memoLines = 8,
    .memoWidth = 75,
    .mayCreate = true,
    .password = OwnerPassword::DataFile,
};

AddRecord ADD;

// quarv::ADD: inside a RecordFile, ADD names the operation.
AddressFile::AddressFile()
    : RecordFile(layouts::ADDRESS, &quarv::ADD, quarv::ADD.ADDRMEMO.bytes.data()) {}

AddressFile ADDRESS;

}  // namespace quarv
