// Runs the built quarvadm in a temporary directory of its own, with its
// own settings file, and collects what it says.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quarv::test {

struct ToolRun {
  int code = -1;
  std::string out, err;
  // Exactly one line on standard error, as every failure gives.
  bool oneLineError() const;
};

class ToolDir {
 public:
  ToolDir();
  ToolDir(const ToolDir&) = delete;
  ToolDir& operator=(const ToolDir&) = delete;

  // The data files' directory, where the tool runs.
  const std::filesystem::path& data() const { return data_; }
  // The settings file (outside the data directory).
  const std::filesystem::path& config() const { return config_; }

  // quarvadm with these arguments and this standard input.
  ToolRun run(const std::vector<std::string>& args, const std::string& input = "") const;
  // init, then a check that it worked.
  void init() const;

 private:
  TempDir temp_;
  std::filesystem::path root_ = temp_.path(), data_, config_;
};

std::string readFile(const std::filesystem::path& p);

}  // namespace quarv::test
