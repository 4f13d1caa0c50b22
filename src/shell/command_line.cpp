/*
 * Parsing only fills in options or an exit code and leaves acting on them to the caller; checking
 * that a report file opens is a separate step from viewing it.
 */
#include "shell/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "reports/view.h"
#include "reports/view_lines.h"
#include "services/records/plain_file.h"
#include "services/values/error.h"
#include "services/values/printable.h"

namespace quarv {

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed;
  CLI::App app{
      "quarv3: the staff telephone directory, contacts and calendar of QUARVIN.\n"
      "Without options it works on the data files in the current directory."};
  app.add_option("--view", parsed.options.viewFile,
                 "Show a report file in the report viewer, without signing on and without "
                 "opening the data files; Esc ends it")
      ->type_name("FILE");
  app.add_flag("--version", parsed.options.version, "Print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help as well: exit() prints the help or the error and returns the code, 0
    // for help, so a held 0 still means stop.
    parsed.exitNow = app.exit(e);
  }
  return parsed;
}

bool canViewReportFile(const std::string& file) {
  PlainHandle probe;
  // Opening is itself the test, and ERROR() gives the reason when it fails.
  if (view::openReportFile(probe, file) == err::None) return true;
  std::fprintf(stderr, "quarv3: cannot view %s: %s\n", printable(file).c_str(),
               printable(ERROR()).c_str());
  return false;
}

void viewReportFile(const std::string& file) { VIEW_(file); }

}  // namespace quarv
