/*
 * Gives the tool's commands access to the data files, with failures turned into ToolError. File
 * operations leave their result in ERRORCODE(), which check reads, so check has to follow directly
 * on the operation it names. Hold and Batch tie a hold and a batch to a scope, and a Batch that
 * was not committed is cancelled at its end.
 */
#include "store.h"

#include <filesystem>

#include "services/settings/settings.h"
#include "services/values/error.h"
#include "tool_error.h"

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

void check(const DataFile& f, std::string_view operation) {
  if (ERRORCODE() == 0) return;
  std::string text = ERROR();
  std::string msg =
      std::string(f.layout().diskName) + ": " + std::string(operation) + " failed: " + text;
  if (ERRORCODE() == err::KeyMustBeRebuilt)
    msg += "; run `quarvadm rebuild " + std::string(f.layout().name) + "`";
  throw ToolError(msg + ".");
}

void openFile(DataFile& f, IfMissing missing) {
  const FileLayout& layout = f.layout();
  bool shared = layout.name == "USER" || layout.name == "LOG";
  auto open = [&] { shared ? f.file.SHARE() : f.file.OPEN(); };
  open();
  if (ERRORCODE() != err::FileNotFound || missing == IfMissing::Fail) {
    check(f, shared ? "SHARE" : "OPEN");
    return;
  }
  // USER may not be created by the program; the tool makes it through a
  // copy of its layout that allows it.
  FileLayout creatable = layout;
  creatable.mayCreate = true;
  RecordFile maker(creatable, f.record, f.memo);
  maker.setCipherKey(f.file.cipherKey());
  maker.CREATE();
  check(f, "CREATE");
  maker.CLOSE();
  // The copy served only to create the file; f opens it under its own layout.
  open();
  check(f, shared ? "SHARE" : "OPEN");
}

Hold::Hold(DataFile& f) : f_(f) {
  f_.file.HOLD();
  // When this throws, the destructor does not run, so a hold that was not obtained is not
  // released.
  check(f_, "HOLD");
}

Hold::~Hold() { f_.file.RELEASE(); }

Batch::Batch(DataFile& f) : f_(f) {
  f_.file.beginBatch();
  check(f_, "beginBatch");
}

void Batch::commit() {
  // Cleared before the batch ends: if check throws, the destructor must not cancel a batch whose
  // end was already tried.
  open_ = false;
  f_.file.endBatch();
  check(f_, "endBatch");
}

Batch::~Batch() {
  if (open_) f_.file.cancelBatch();
}

}  // namespace quarv::adm
