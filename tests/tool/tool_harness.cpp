/*
 * Runs quarvadm through the shell in a directory of its own and hands back its exit code and both
 * outputs. The constructor makes the data directory and names the configuration file, init has the
 * tool set itself up, and run passes input and output through files under root_.
 */
#include "tool_harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quarv::test {

namespace fs = std::filesystem;

namespace {
// Quotes one shell word: it's becomes 'it'\''s', and an empty argument becomes '' instead of
// vanishing.
std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

bool ToolRun::oneLineError() const {
  return !err.empty() && err.back() == '\n' && err.find('\n') == err.size() - 1;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ToolDir::ToolDir() {
  data_ = root_ / "data";
  fs::create_directory(data_);
  config_ = root_ / "config" / "quarvin" / "quarvin.conf";
}

ToolRun ToolDir::run(const std::vector<std::string>& args, const std::string& input) const {
  fs::path in = root_ / "stdin", out = root_ / "stdout", err = root_ / "stderr";
  // The temporary stream closes at the end of this statement, so the input is written out before
  // the command starts.
  std::ofstream(in, std::ios::binary) << input;
  std::string cmd = "cd " + shellQuote(data_.string()) +
                    " && QUARV_CONFIG=" + shellQuote(config_.string()) + " " +
                    shellQuote(QUARVADM_PATH);
  for (auto& a : args) cmd += " " + shellQuote(a);
  cmd += " <" + shellQuote(in.string()) + " >" + shellQuote(out.string()) + " 2>" +
         shellQuote(err.string());
  int status = std::system(cmd.c_str());
  ToolRun r;
  // -1 stands for any end other than a normal exit and can't be mistaken for an exit code.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(out);
  r.err = readFile(err);
  fs::remove(in);
  fs::remove(out);
  fs::remove(err);
  return r;
}

void ToolDir::init() const {
  ToolRun r = run({"init"});
  // A failure here returns only from init, not from the test that called it.
  ASSERT_EQ(r.code, 0) << r.err;
}

}  // namespace quarv::test
