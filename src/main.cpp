// quarv3: the program. It works on the data files in the current
// directory, with the settings of the installation.
#include <cstdio>
#include <exception>
#include <memory>

#include "extensions/dos1.h"
#include "services/screen/console.h"
#include "services/settings/settings.h"
#include "services/terminal/real_terminal.h"
#include "services/values/program_end.h"
#include "shell/quarv3.h"

int main(int argc, char** argv) {
  using namespace quarv;
  setCommandLine(argc, argv);
  try {
    settings();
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

  QUARV3();
  endProgram(0);
}
