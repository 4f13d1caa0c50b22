// A settings path that names anything but a regular file is refused at
// once: a pipe would otherwise keep the reader waiting for a writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/settings/settings.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;

TEST(SettingsKinds, APipeADirectoryOrADeviceIsNotASettingsFile) {
  const test::TempDir tmp;
  const fs::path& dir = tmp.path();
  const fs::path pipe = dir / "pipe.conf", folder = dir / "folder.conf";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_TRUE(fs::create_directory(folder));
  chmod(folder.c_str(), 0700);
  for (const fs::path& p : {pipe, folder, fs::path("/dev/null")}) {
    try {
      readSettings(p);
      ADD_FAILURE() << p;
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a file"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quarv
