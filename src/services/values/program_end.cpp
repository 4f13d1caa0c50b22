#include "services/values/program_end.h"

#include <cstdlib>
#include <map>

namespace quarv {
namespace {
std::map<int, EndHandler>& handlers() {
  static std::map<int, EndHandler> h;
  return h;
}
int nextId = 1;
}  // namespace

int onProgramEnd(EndHandler handler) {
  handlers()[nextId] = std::move(handler);
  return nextId++;
}

void removeEndHandler(int id) { handlers().erase(id); }

void runEndHandlers() {
  // Take each handler out before running it, so that a handler that ends
  // the program again cannot run the same handler twice.
  while (!handlers().empty()) {
    auto last = std::prev(handlers().end());
    EndHandler h = std::move(last->second);
    handlers().erase(last);
    if (h) h();
  }
}

void endProgram(int exitCode) {
  runEndHandlers();
  std::exit(exitCode);
}

}  // namespace quarv
