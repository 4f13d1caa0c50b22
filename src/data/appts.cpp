/*
 * Joins the day record's layout, the buffer APP and the file object APPTS, built in that order
 * because the constructor uses the other two.
 */
#include "data/appts.h"

namespace quarv {

// The 54 elements of 40 bytes take 2160, which puts AM at 4 + 2160 = 2164.
const FileLayout layouts::APPTS{
    .name = "APPTS",
    .diskName = "APPTS.DAT",
    .prefix = "APP",
    .recordLength = 2166,
    .fields = {{"APP:DATE", FieldType::Long, 4, 0, 1, FieldMeaning::DateNumber},
               {"APP:APPOINTMENT", FieldType::Text, 40, 4, 54},
               {"APP:AM", FieldType::Byte, 1, 2164},
               {"APP:PM", FieldType::Byte, 1, 2165}},
    // The one key that keeps an entry for every record.
    .keys = {{"APP:DATE_KEY", {0}, true, false, false}},
    .memoName = "APP:COMMENTS",
    .memoLines = 18,
    .memoWidth = 70,
    .mayCreate = true,
    .password = OwnerPassword::DataFile,
};

AppRecord APP;

ApptsFile::ApptsFile() : RecordFile(layouts::APPTS, &APP, APP.COMMENTS.bytes.data()) {}

ApptsFile APPTS;

}  // namespace quarv
