// The nine record files of the data layer as a table, for the code that
// works on any file by name (the administration tool, the checks): each
// file object with the buffers it reads into and writes from.
#pragma once

#include <span>
#include <string_view>

#include "services/records/record_file.h"
#include "services/settings/settings.h"

namespace quarv {

struct DataFile {
  RecordFile& file;
  char* record;  // the file's record buffer, layout().recordLength bytes
  char* memo;    // its memo buffer, layout().memoSize() bytes; nullptr without a memo
  const FileLayout& layout() const { return file.layout(); }
};

// All nine, in the order of their disk names.
std::span<DataFile> dataFiles();
// By file name ("DIRECT", "LOG"), in any case; nullptr when there is none.
DataFile* findDataFile(std::string_view name);

// The owner password of a file from the settings; empty for a plain file.
const std::string& ownerPassword(const FileLayout& layout, const Settings& settings);
// The one sentence for a file that the owner passwords in force do not
// open (error 12): the settings belong to another directory.
std::string wrongSettingsSentence(const FileLayout& layout, const Settings& settings);
// Whether error 12 on `refused` comes from the settings rather than from
// the file: no other enciphered data file here opens with the keys in
// force. A file that alone refuses them while another opens is damaged or
// not one of this program's. Files in `madeNow` were made with these keys
// in this run and prove nothing. The error code is left as it was.
bool keysFitNoOtherFile(const RecordFile& refused, std::span<const RecordFile* const> madeNow = {});

// Opens one of the five files the program works on (DIRECT, MISCNBRS,
// REFERENC, ADDRESS, APPTS) as the settings of the run have them: for
// this program alone (OPEN), or, with `stations = shared`, so that the
// other programs of the directory work on them at the same time (SHARE).
Status openDataFile(RecordFile& file);
// Whether the settings of the run share the data files with other programs.
bool stationsShared();

// Hands every file the key of its owner password, before any is opened:
// one key for each kind of file, derived on first use (cipher_key.h).
void setOwnerPasswords(const Settings& settings);

}  // namespace quarv
