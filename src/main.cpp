// quarv3: the program. It works on the data files in the current
// directory, with the settings of the installation.
#include <cstdio>
#include <exception>
#include <memory>

#include "extensions/dos1.h"
#include "services/crypto/secure.h"
#include "services/screen/console.h"
#include "services/settings/settings.h"
#include "services/terminal/real_terminal.h"
#include "services/values/program_end.h"
#include "shell/command_line.h"
#include "shell/quarv3.h"

int main(int argc, char** argv) {
  using namespace quarv;
  keepSecretsOutOfDumps();  // before the settings bring the owner passwords in
  setCommandLine(argc, argv);
  ParsedCommandLine command = parseCommandLine(argc, argv);
  if (command.exitNow) return *command.exitNow;
  if (command.options.version) {
    std::printf("quarv3 %s\n", QUARV_VERSION);
    return 0;
  }
  const std::string& viewFile = command.options.viewFile;
  if (!viewFile.empty() && !canViewReportFile(viewFile)) return 1;
  try {
    if (viewFile.empty()) settings();  // the viewer alone needs no settings
  } catch (const SettingsError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  requireUsableTerminal();

  std::unique_ptr<RealTerminal> terminal;
  try {
    terminal = RealTerminal::open();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  attachTerminal(terminal.get());

  if (viewFile.empty()) {
    QUARV3();
  } else {
    viewReportFile(viewFile);
  }
  endProgram(0);
}
