// The data files of the current directory as the tool opens them: with
// their owner passwords from the settings, in the mode the program uses
// for them (USER and LOG shared, the others for this process alone), and
// with every failure turned into one sentence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/files.h"
#include "services/values/error.h"

namespace quarv::adm {

// Reads the settings and hands every file its owner password.
void loadOwnerPasswords();

// The file of that name ("DIRECT"), in any case; ToolError when unknown.
DataFile& fileNamed(std::string_view name);

bool fileExists(const DataFile& f);
// Removes a closed file with the engine's side files (-wal, -shm,
// -journal); for a file that the command itself made.
void removeFile(const DataFile& f);

enum class IfMissing { Fail, Create };
// What the command does with the file. Read (export, log): beside the
// programs that work on it, through one snapshot of it. Write (import,
// seed): the five data files to itself, as a running program in a
// directory of one station has them; with programs at work it says so.
// USER and LOG are shared either way, as the program shares them.
enum class Access { Write, Read };
// Opens the file; a missing one is created when asked (USER too: the tool
// is where USER.DAT comes from).
void openFile(DataFile& f, IfMissing missing, Access access = Access::Write);

// The other processes that have the file open, as the system tells
// (their open descriptors, their locks): "process 4711 (quarv3)"; empty
// when it does not tell.
std::string processesUsing(const DataFile& f);

// Throws ToolError naming the file, the operation and the error text when
// the last operation failed.
void check(const DataFile& f, std::string_view operation);
// The same for the status of that operation.
void check(const DataFile& f, std::string_view operation, Status status);
// The end test of a loop over the file in its current order: true at the
// end; a read ahead that failed throws as check does.
bool endOfFile(const DataFile& f);

// The record's entry in the key, made by the record layer's own key
// images, so that the tool orders and compares as the files do; nullopt
// when the key leaves the record out (all components blank or zero, for a
// key that leaves blank entries out).
std::optional<std::string> keyEntry(const FileLayout& layout, const KeyDef& key,
                                    const char* record);

// The file's record buffer and then its memo buffer as one string, and
// back into the buffers: a record kept aside until it is written.
std::string recordImage(const DataFile& f);
void loadRecordImage(DataFile& f, std::string_view image);

// Holds the file for a read-modify-write and releases it on every way out.
class Hold {
 public:
  explicit Hold(DataFile& f);
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  DataFile& f_;
};

// Many writes as one transaction: all of them reach the file at commit(),
// or none when the batch ends without it.
class Batch {
 public:
  explicit Batch(DataFile& f);
  ~Batch();
  void commit();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  DataFile& f_;
  bool open_ = true;
};

}  // namespace quarv::adm
