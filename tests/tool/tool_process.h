// quarvadm run as a process the test talks to: standard input a pipe that
// the test writes and closes, standard error a pseudo-terminal (as in a
// terminal window) or a pipe (as in a script), standard output a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tool_harness.h"

namespace quarv::test {

class ToolProcess {
 public:
  enum class Stderr { Terminal, Pipe };
  ToolProcess(const ToolDir& dir, const std::vector<std::string>& args, Stderr where);
  ~ToolProcess();  // ends the process if it still runs
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  void write(std::string_view bytes);
  void closeInput();
  // Reads standard error until it holds text; false when the process
  // ended (or a minute passed) first.
  bool waitForError(std::string_view text);
  void signal(int sig);
  // Reads the rest of standard error and waits for the end: the exit
  // code, or 128 + the signal that ended it.
  int wait();

  const std::string& err() const { return err_; }
  std::string out() const;

 private:
  bool readSome(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  int in_ = -1, err_fd_ = -1;
  std::string err_;
  std::string outPath_;
};

}  // namespace quarv::test
