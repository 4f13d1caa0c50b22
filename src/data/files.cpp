/*
 * Joins each record file object to its buffer and memo in one table, and gives the files their
 * opening mode, cipher keys and seal secret from the settings. The lookup by name, the key check
 * and the key setting all walk that table. setOwnerPasswords derives the keys and leaves them on
 * the file objects; keysFitNoOtherFile later reads them back to see whether another file on disk
 * opens with the key it holds.
 */
#include "data/files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "data/address.h"
#include "data/appts.h"
#include "data/direct.h"
#include "data/level.h"
#include "data/log.h"
#include "data/miscnbrs.h"
#include "data/mos_keys.h"
#include "data/referenc.h"
#include "data/user.h"
#include "services/values/error.h"

namespace quarv {

namespace {
char* bytes(void* p) { return static_cast<char*>(p); }

// Folds ASCII letters only, so other bytes must match exactly, and a trailing blank makes names
// differ.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}
}  // namespace

// The table is static, so the span, and the pointers findDataFile returns into it, stay valid.
// Files without a memo carry nullptr.
std::span<DataFile> dataFiles() {
  // Built on first use, after every file object exists.
  static std::array<DataFile, 9> files{{
      {ADDRESS, bytes(&ADD), ADD.ADDRMEMO.bytes.data()},
      {APPTS, bytes(&APP), APP.COMMENTS.bytes.data()},
      {DIRECT, bytes(&DIR), DIR.MEMO.bytes.data()},
      {LEVEL, bytes(&LEV), nullptr},
      {LOGFILE, bytes(&LOG), nullptr},
      {MISCNBRS, bytes(&MIS), nullptr},
      {MOS_KEYS, bytes(&MOU), nullptr},
      {REFERENC, bytes(&REF), REF.COMMENTS.bytes.data()},
      {USER, bytes(&USR), nullptr},
  }};
  return files;
}

DataFile* findDataFile(std::string_view name) {
  for (auto& f : dataFiles())
    if (sameName(f.layout().name, name)) return &f;
  return nullptr;
}

bool stationsShared() { return settings().stations == Settings::Stations::Shared; }

Status openDataFile(RecordFile& file) { return stationsShared() ? file.SHARE() : file.OPEN(); }

// Returns a reference into settings, which must outlive the result; the static string serves
// layouts without a password.
const std::string& ownerPassword(const FileLayout& layout, const Settings& settings) {
  static const std::string none;
  switch (layout.password) {
    case OwnerPassword::DataFile:
      return settings.dataPassword;
    case OwnerPassword::UserFile:
      return settings.userPassword;
    case OwnerPassword::None:
      break;
  }
  return none;
}

namespace {

// Expects hex digits only, as nothing is checked; a last odd digit is dropped. OR with 0x20 folds
// capitals: "4A" gives 4 * 16 + 10 = 74.
std::string bytesOfHex(std::string_view hex) {
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    b += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
  return b;
}

// An empty password yields a null key, not a key derived from nothing.
records::SharedCipherKey keyOf(const std::string& password, const Settings& settings) {
  if (password.empty()) return nullptr;
  auto how = settings.keyDerivation == Settings::KeyDerivation::Blake2b
                 ? records::KeyDerivation::Blake2b
                 : records::KeyDerivation::Argon2id;
  return std::make_shared<records::CipherKey>(password, bytesOfHex(settings.cipherSalt), how);
}

}  // namespace

std::string wrongSettingsSentence(const FileLayout& layout, const Settings& settings) {
  return "The owner passwords of the settings file " + settings.path.string() + " do not open " +
         std::string(layout.diskName) +
         ": these settings belong to another directory; set QUARV_CONFIG to the settings file "
         "this directory's files were made with.";
}

// Also true when no other file could be tried. Files in madeNow are passed over, as are those
// without a key.
bool keysFitNoOtherFile(const RecordFile& refused, std::span<const RecordFile* const> madeNow) {
  auto opensWithItsKey = [&](const DataFile& f) {
    const RecordFile& other = f.file;
    if (&other == &refused || !other.cipherKey() ||
        std::find(madeNow.begin(), madeNow.end(), &other) != madeNow.end())
      return false;
    if (other.isOpen()) return true;
    std::error_code ec;
    if (!std::filesystem::exists(other.path(), ec)) return false;
    // A file object of its own, so that the one in use keeps its state.
    std::vector<char> record(static_cast<std::size_t>(f.layout().recordLength));
    std::vector<char> memo(static_cast<std::size_t>(f.layout().memoSize()));
    RecordFile probe(f.layout(), record.data(), memo.empty() ? nullptr : memo.data());
    probe.setPath(other.path());
    probe.setCipherKey(other.cipherKey());
    // SHARE is used whatever the stations setting says, and its result is kept before CLOSE runs.
    const bool opened = probe.SHARE().ok();
    probe.CLOSE();
    return opened;
  };
  // Probing can change the error code, so it is saved here and put back for the caller.
  const int code = ERRORCODE();
  const auto files = dataFiles();
  const bool anotherOpens = std::any_of(files.begin(), files.end(), opensWithItsKey);
  setErrorCode(code);
  return !anotherOpens;
}

// Without the early return, forgotten passwords would arrive empty, keyOf would give null, and the
// loop would wipe the keys in use.
void setOwnerPasswords(const Settings& settings) {
  // The run's settings hand their passwords over once; the files keep
  // their keys after that.
  if (settings.dataPassword.empty() && settings.userPassword.empty() && ownerPasswordsForgotten())
    return;
  // Settings without a log secret of their own seal with the hand-over
  // secret (the seal key is domain-separated from its other use).
  const std::string sealSecret =
      bytesOfHex(settings.logSecret.empty() ? settings.handoverSecret : settings.logSecret);
  for (auto& f : dataFiles())
    if (f.layout().sealed) f.file.setSealSecret(sealSecret);
  // One key object per password, shared by all its files.
  records::SharedCipherKey dataKey = keyOf(settings.dataPassword, settings);
  records::SharedCipherKey userKey = keyOf(settings.userPassword, settings);
  for (auto& f : dataFiles()) {
    switch (f.layout().password) {
      case OwnerPassword::DataFile:
        f.file.setCipherKey(dataKey);
        break;
      case OwnerPassword::UserFile:
        f.file.setCipherKey(userKey);
        break;
      case OwnerPassword::None:
        f.file.setCipherKey(nullptr);
        break;
    }
  }
}

}  // namespace quarv
