// init: a new settings file with random owner passwords and a random
// hand-over secret; handover: a signed token for QUARV_HANDOVER.
#include <cstdio>
#include <ctime>

#include "commands.h"
#include "cp437.h"
#include "services/crypto/handover.h"
#include "services/crypto/secure.h"
#include "services/settings/settings.h"
#include "tool_error.h"
#include "users.h"

namespace quarv::adm {

void initSettings() {
  std::filesystem::path path = settingsPath();
  // Checked before anything is generated: fresh owner passwords in place of the old ones would
  // leave the data files made with those unreadable.
  if (std::filesystem::exists(path))
    throw ToolError("A settings file already exists at " + path.string() +
                    "; it is kept as it is.");
  Settings s;
  // One capitalised word each, of 6 and of 8 letters.
  s.dataPassword = randomCapitalisedWord(6);
  s.userPassword = randomCapitalisedWord(8);
  s.handoverSecret = randomHex(32);
  try {
    createSettingsFile(s, path);
  } catch (const SettingsError& e) {
    throw ToolError(e.what());
  }
  // These come after createSettingsFile, which still takes the passwords and the secret from s.
  wipe(s.dataPassword);
  wipe(s.userPassword);
  wipe(s.handoverSecret);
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
  // The token is minted with the id in the data files' code page, while requireUser gets it as
  // typed. An id that cannot be converted stops here, before either call.
  auto id = toCp437(typedId);
  if (!id) throw ToolError("The user id holds a character that the data files cannot hold.");
  requireUser(typedId, level);
  try {
    // Without a ttl the handoverTtl setting applies; a given one, even 0, is passed on as it is.
    std::printf("%s\n", mintHandover(s->handoverSecret, *id, level, ttl.value_or(s->handoverTtl),
                                     std::time(nullptr))
                            .c_str());
  } catch (const std::invalid_argument& e) {
    throw ToolError(e.what());
  }
}

}  // namespace quarv::adm
