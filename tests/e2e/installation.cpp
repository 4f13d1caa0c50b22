/*
 * Runs quarvadm as a child process in the test's data directory, feeding its standard input
 * through one pipe and collecting its standard output through another. The constructor and
 * addUser() go through tool() and turn a nonzero result into an exception, while tool() itself
 * hands the exit code back.
 */
#include "e2e/installation.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quarv::testing {

namespace fs = std::filesystem;

Installation::Installation() {
  if (tool({"init"}) != 0) throw std::runtime_error("quarvadm init failed");
}

std::vector<std::string> Installation::env() const { return {"QUARV_CONFIG=" + config().string()}; }

int Installation::tool(const std::vector<std::string>& args, const std::string& input,
                       std::string* out) const {
  int in[2], outPipe[2];
  if (pipe(in) != 0 || pipe(outPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(outPipe[1], 1);
    // While the child holds its own copy of this write end, its standard input can't reach
    // end-of-file.
    close(in[1]);
    close(outPipe[0]);
    if (chdir(dir_.c_str()) != 0) _exit(127);
    setenv("QUARV_CONFIG", config().c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(QUARVADM_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUARVADM_PATH, argv.data());
    _exit(127);
  }
  close(in[0]);
  // The read loop below sees end-of-file only once every write end is closed, the parent's
  // included.
  close(outPipe[1]);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) { /* child reports */
  }
  close(in[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(outPipe[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  close(outPipe[0]);
  int status = 0;
  // Reaped only after the output is drained: a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  if (out) *out = text;
  // A child ended by a signal gives -1; a failed chdir or exec gives 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Installation::addUser(const std::string& id, int level, const std::string& password) {
  // With an empty password the input is still one byte, the newline.
  if (tool({"user", "add", id, "--level", std::to_string(level)}, password + "\n") != 0)
    throw std::runtime_error("quarvadm user add failed");
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace quarv::testing
