// The program's command line:
//
//   quarv3              sign on and work on the data files of the current
//                       directory
//   quarv3 --view FILE  show a report file in the report viewer, without
//                       signing on and without opening any data file; Esc
//                       ends it
//   quarv3 --version    the program's version
//   quarv3 --help       what the options are
#pragma once

#include <optional>
#include <string>

namespace quarv {

struct CommandLine {
  std::string viewFile;  // empty: the program as usual
  bool version = false;
};

// The options, or the exit code when the program must end at once (after
// --help, or a command line it cannot use, with a message printed).
struct ParsedCommandLine {
  CommandLine options;
  std::optional<int> exitNow;
};
ParsedCommandLine parseCommandLine(int argc, char** argv);

// Whether --view can open the file; when not, says why on standard error.
bool canViewReportFile(const std::string& file);
// --view: the report viewer on the file, until Esc.
void viewReportFile(const std::string& file);

}  // namespace quarv
