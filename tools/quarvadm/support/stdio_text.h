// Standard input and output of the commands that move records in and out:
// the whole input at once, and output in large writes.
#pragma once

#include <string>

#include "support/progress.h"

namespace quarv::adm {

// Standard input read from the file at path instead; empty or "-" keeps
// standard input itself. ToolError naming the file when it cannot be read.
void inputFrom(const std::string& path);

// Standard output written into the file at path (empty or "-": standard
// output itself). The text goes into a new file beside it, which takes the
// name at commit(): an export that fails leaves the file as it was, and a
// data file of the directory is never written over.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  void commit();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

 private:
  std::string path_, temporary_;
};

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
