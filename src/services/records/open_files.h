// The record files open in this process, closed by the program's end
// handler so that every file is left checkpointed and unlocked.
#pragma once

#include "services/records/record_file.h"

namespace quarv::records {

void rememberOpenFile(RecordFile::Impl* file);
void forgetOpenFile(RecordFile::Impl* file);
// True when one of the open record files is that file (device, inode).
bool isOpenRecordFile(unsigned long long device, unsigned long long inode);

}  // namespace quarv::records
