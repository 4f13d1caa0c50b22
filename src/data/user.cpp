/*
 * Describes the user file and binds it to the buffer USR.
 */
#include "data/user.h"

namespace quarv {

// The static_asserts in the header check only the struct, so a changed size or offset must be
// repeated here: PWHASH at 101 plus 128 gives 229.
const FileLayout layouts::USER{
    .name = "USER",
    .diskName = "USER.DAT",
    .prefix = "USR",
    .recordLength = 229,
    .fields = {{"USR:USERID", FieldType::Text, 10, 0},
               {"USR:PASSWORD", FieldType::Text, 10, 10},
               {"USR:LEVEL", FieldType::Byte, 1, 20},
               {"USR:INFO1", FieldType::Text, 25, 21},
               {"USR:INFO2", FieldType::Text, 25, 46},
               {"USR:INFO3", FieldType::Text, 30, 71},
               {"USR:PWHASH", FieldType::Text, 128, 101}},
    .keys = {{"USR:BY_USERID", {0}, true, true}},
    .mayCreate = false,
    .password = OwnerPassword::UserFile,
};

UsrRecord USR;

UserFile::UserFile() : RecordFile(layouts::USER, &USR, nullptr) {}

UserFile USER;

}  // namespace quarv
