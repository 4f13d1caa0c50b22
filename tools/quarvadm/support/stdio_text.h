// Standard input and output of the commands that move records in and out:
// the whole input at once, and output in large writes.
#pragma once

#include <string>

#include "support/progress.h"

namespace quarv::adm {

// All of standard input, without a byte order mark; counts its lines on
// the progress line when there is one. Ctrl-C stops the reading.
std::string readAllStdin(Progress* progress = nullptr);

// Output gathered and written a megabyte at a time; ToolError when
// standard output cannot take it.
class Output {
 public:
  ~Output() { flush(); }
  void add(const std::string& s);
  void flush();

 private:
  std::string buf_;
};

}  // namespace quarv::adm
