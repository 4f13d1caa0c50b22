// A data directory as an installation has it: the settings (made by
// `quarvadm init`), users and records, in a temporary directory that goes
// away with the test. The programs run there with QUARV_CONFIG set.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quarv::testing {

class Installation {
 public:
  Installation();  // settings only
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  std::filesystem::path config() const { return dir_ / "quarvin.conf"; }
  // NAME=value lines for a PtySession's environment.
  std::vector<std::string> env() const;

  // Run quarvadm with these arguments and this standard input; the exit
  // code, with what it wrote to standard output in `out`.
  int tool(const std::vector<std::string>& args, const std::string& input = "",
           std::string* out = nullptr) const;
  void addUser(const std::string& id, int level, const std::string& password);

 private:
  test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
};

// The bytes of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace quarv::testing
