/*
 * Opens the data files for the tool's commands, reports their failures as ToolError and copies
 * records out of and into their buffers. Operations that return a Status go through the
 * three-argument check, which stores the code and hands over to the other check for the message.
 * openFile chooses between shared and exclusive opening and can create a missing file first. Hold
 * and Batch bind a hold and a batch to a scope, and an uncommitted Batch is cancelled.
 */
#include "support/store.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "services/records/file_lock.h"
#include "services/records/key_image.h"
#include "services/settings/settings.h"
#include "services/values/error.h"
#include "support/tool_error.h"

namespace quarv::adm {

void loadOwnerPasswords() {
  try {
    setOwnerPasswords(settings());
  } catch (const SettingsError& e) {
    throw ToolError(e.what());
  }
}

DataFile& fileNamed(std::string_view name) {
  if (DataFile* f = findDataFile(name)) return *f;
  std::string names;
  for (auto& f : dataFiles()) names += (names.empty() ? "" : ", ") + std::string(f.layout().name);
  throw ToolError("There is no file " + std::string(name) + "; the files are " + names + ".");
}

bool fileExists(const DataFile& f) { return std::filesystem::exists(f.layout().diskName); }

void removeFile(const DataFile& f) {
  const std::string path(f.layout().diskName);
  std::error_code ignored;
  // The empty suffix stands for the main file. Errors go into ignored, so a side file that does
  // not exist does not stop the removal of the others.
  for (const char* side : {"", "-wal", "-shm", "-journal"})
    std::filesystem::remove(path + side, ignored);
}

std::string processesUsing(const DataFile& f) {
  return records::processesUsing(std::string(f.layout().diskName));
}

void check(const DataFile& f, std::string_view operation) {
  if (ERRORCODE() == 0) return;
  // An invalid access code is put down to the settings only when keysFitNoOtherFile agrees;
  // otherwise the general message below is used.
  if (ERRORCODE() == err::InvalidAccessCode && keysFitNoOtherFile(f.file))
    throw ToolError(wrongSettingsSentence(f.layout(), settings()));
  std::string text = ERROR();
  std::string msg =
      std::string(f.layout().diskName) + ": " + std::string(operation) + " failed: " + text;
  if (ERRORCODE() == err::KeyMustBeRebuilt)
    msg += "; run `quarvadm rebuild " + std::string(f.layout().name) + "`";
  throw ToolError(msg + ".");
}

void check(const DataFile& f, std::string_view operation, Status status) {
  if (status.ok()) return;
  // The check called next reads ERRORCODE(), not the status, so the code has to be stored there
  // first.
  setErrorCode(status.code());  // an operating system's text stays as it was
  check(f, operation);
}

bool endOfFile(const DataFile& f) {
  bool end = false;
  // A failure to tell the end is thrown as a failed NEXT, so false is returned only when atEOF
  // succeeded.
  check(f, "NEXT", f.file.atEOF(end));
  return end;
}

void openFile(DataFile& f, IfMissing missing, Access access) {
  const FileLayout& layout = f.layout();
  // Read access shares any file; other access shares only USER and LOG and takes the rest
  // exclusively.
  bool shared = access == Access::Read || layout.name == "USER" || layout.name == "LOG";
  // Refused while a running program holds the file: it is named, as check
  // names it (a folder that may not be written refuses for itself).
  auto open = [&] {
    shared ? f.file.SHARE() : f.file.OPEN();
    // Other codes are left in ERRORCODE() for the code after open(), which needs FileNotFound to
    // decide on creating the file.
    if (ERRORCODE() != err::AccessDenied) return;
    const std::string who = processesUsing(f);
    if (!who.empty() && shared)
      throw ToolError(std::string(layout.diskName) + " is in use by " + who +
                      ", which has it to itself: run the command when that program has "
                      "ended.");
    // With no process found, an exclusive open is still put down to another program if the current
    // folder can be written. If it cannot, nothing is thrown here and opened reports the code
    // through check.
    if (!shared && (!who.empty() || ::access(".", W_OK) == 0))
      throw ToolError(std::string(layout.diskName) + " is in use by " +
                      (who.empty() ? "another program" : who) +
                      ", and this command needs it to itself: run it when no program works on "
                      "the file.");
  };
  auto opened = [&] {
    check(f, shared ? "SHARE" : "OPEN");
    if (access == Access::Read) {
      check(f, "SHARE", f.file.beginSnapshot());
    }
  };
  open();
  // Only a missing file that the caller lets the tool create goes further; success and other
  // errors both end in opened.
  if (ERRORCODE() != err::FileNotFound || missing == IfMissing::Fail) return opened();
  // USER may not be created by the program; the tool makes it through a
  // copy of its layout that allows it.
  FileLayout creatable = layout;
  creatable.mayCreate = true;
  RecordFile maker(creatable, f.record, f.memo);
  maker.setCipherKey(f.file.cipherKey());
  check(f, "CREATE", maker.CREATE());
  maker.CLOSE();
  // The copy is closed and f opens the new file under its own layout, with the same refusals and
  // the same snapshot as a file that already existed.
  open();
  opened();
}

std::optional<std::string> keyEntry(const FileLayout& layout, const KeyDef& key,
                                    const char* record) {
  auto bytes = reinterpret_cast<const unsigned char*>(record);
  // No value means the record has no entry under this key, which callers must keep apart from an
  // entry whose image is blank.
  if (key.excludeBlank && records::keyIsBlank(layout, key, bytes)) return std::nullopt;
  std::string image;
  records::keyImage(layout, key, bytes, image);
  return image;
}

std::string recordImage(const DataFile& f) {
  const FileLayout& layout = f.layout();
  // The length is given explicitly, so zero bytes in the record are kept. With a record of 100
  // bytes and a memo of 50, the image has 150 and the memo starts at offset 100.
  std::string image(f.record, static_cast<std::size_t>(layout.recordLength));
  if (f.memo) image.append(f.memo, static_cast<std::size_t>(layout.memoSize()));
  return image;
}

// The reverse of recordImage. The sizes come from the layout and not from the image, so the image
// must have been made from a file with the same layout and memo.
void loadRecordImage(DataFile& f, std::string_view image) {
  const FileLayout& layout = f.layout();
  std::memcpy(f.record, image.data(), static_cast<std::size_t>(layout.recordLength));
  if (f.memo)
    std::memcpy(f.memo, image.data() + layout.recordLength,
                static_cast<std::size_t>(layout.memoSize()));
}

Hold::Hold(DataFile& f) : f_(f) { check(f_, "HOLD", f_.file.HOLD()); }

Hold::~Hold() {
  (void)f_.file.RELEASE();  // a hold writes nothing: its end cannot lose anything
}

Batch::Batch(DataFile& f) : f_(f) { check(f_, "beginBatch", f_.file.beginBatch()); }

void Batch::commit() {
  // Cleared first, so that a failing endBatch, which makes check throw, is not followed by a
  // cancelBatch from the destructor.
  open_ = false;
  check(f_, "endBatch", f_.file.endBatch());
}

Batch::~Batch() {
  if (open_) f_.file.cancelBatch();
}

}  // namespace quarv::adm
