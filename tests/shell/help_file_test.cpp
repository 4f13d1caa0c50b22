// The help file is found in the data directory, then beside the program,
// then in the share folder beside the program's folder (an unpacked or
// installed package).
#include "shell/help_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;

TEST(HelpFile, DataDirectoryThenProgramThenShareFolder) {
  const test::TempDir tmp;
  const fs::path& root = tmp.path();
  const fs::path data = root / "data", bin = root / "usr" / "bin",
                 share = root / "usr" / "share" / "quarvin";
  for (auto& d : {data, bin, share}) fs::create_directories(d);
  const auto folders = helpFileFolders(data.string(), bin.string());
  ASSERT_GE(folders.size(), 3u);
  EXPECT_EQ(folders[0], data.string());
  EXPECT_EQ(folders[1], bin.string());
  EXPECT_EQ(fs::path(folders[2]), share);

  EXPECT_EQ(findHelpFile("QUARV.HLP", folders), "QUARV.HLP");  // none: the bare name
  for (const fs::path& where : {share, bin, data}) {
    std::ofstream(where / "QUARV.HLP") << "@TOPIC\n";
    EXPECT_EQ(findHelpFile("QUARV.HLP", folders), (where / "QUARV.HLP").string());
  }
}

}  // namespace
}  // namespace quarv
