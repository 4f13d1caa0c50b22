// init: a new settings file with random owner passwords and a random
// hand-over secret; handover: a signed token for QUARV_HANDOVER.
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "commands.h"
#include "commands/users.h"
#include "data/files.h"
#include "formats/cp437.h"
#include "services/crypto/handover.h"
#include "services/crypto/secure.h"
#include "services/settings/settings.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

// The data files of the current directory, by disk name.
std::string dataFilesHere() {
  std::string names;
  for (auto& f : dataFiles())
    if (std::filesystem::exists(f.layout().diskName))
      names += (names.empty() ? "" : ", ") + std::string(f.layout().diskName);
  return names;
}

}  // namespace

void initSettings(bool force) {
  std::filesystem::path path = settingsPath();
  if (std::filesystem::exists(path))
    throw ToolError("A settings file already exists at " + path.string() +
                    "; it is kept as it is.");
  if (std::string here = dataFilesHere(); !here.empty() && !force)
    throw ToolError("This directory already holds data files (" + here +
                    "), which new settings with new owner passwords could not open: point "
                    "QUARV_CONFIG at the settings they were made with, or run `quarvadm init "
                    "--force` to write new settings all the same.");
  Settings s;
  // Long random passwords are keys on their own: a keyed hash with the
  // installation's own salt makes the file keys, with no slow stretching.
  s.dataPassword = randomKeyText(32);
  s.userPassword = randomKeyText(32);
  s.handoverSecret = randomHex(32);
  s.cipherSalt = randomHex(16);
  s.keyDerivation = Settings::KeyDerivation::Blake2b;
  s.logSecret = randomHex(32);
  s.mouse = Settings::Mouse::Point;  // new installations point and click
  try {
    createSettingsFile(s, path);
  } catch (const SettingsError& e) {
    throw ToolError(e.what());
  }
  wipe(s.dataPassword);
  wipe(s.userPassword);
  wipe(s.handoverSecret);
  wipe(s.logSecret);
  std::printf(
      "Wrote the settings to %s. Keep the file: the data files can be read only with the "
      "passwords in it.\n",
      path.string().c_str());
}

void handover(const std::string& typedId, int level, std::optional<long> ttl) {
  const Settings* s = nullptr;
  try {
    s = &settings();
  } catch (const SettingsError& e) {
    throw ToolError(e.what());
  }
  auto id = toCp437(typedId);
  if (!id) throw ToolError("The user id holds a character that the data files cannot hold.");
  requireUser(typedId, level);
  try {
    std::printf("%s\n", mintHandover(s->handoverSecret, *id, level, ttl.value_or(s->handoverTtl),
                                     std::time(nullptr))
                            .c_str());
  } catch (const std::invalid_argument& e) {
    throw ToolError(e.what());
  }
}

}  // namespace quarv::adm
