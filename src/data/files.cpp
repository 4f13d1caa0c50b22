#include "data/files.h"

#include <array>

#include "data/address.h"
#include "data/appts.h"
#include "data/direct.h"
#include "data/level.h"
#include "data/log.h"
#include "data/miscnbrs.h"
#include "data/mos_keys.h"
#include "data/referenc.h"
#include "data/user.h"

namespace quarv {

namespace {
char* bytes(void* p) { return static_cast<char*>(p); }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}
}  // namespace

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

void setOwnerPasswords(const Settings& settings) {
  for (auto& f : dataFiles()) f.file.setPassword(ownerPassword(f.layout(), settings));
}

}  // namespace quarv
