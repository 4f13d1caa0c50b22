// The program's normal end. Layers that hold something the end must put
// right (the terminal's modes, open record files) register a handler; the
// end runs the handlers, newest first, and leaves with the exit code.
#pragma once

#include <functional>

namespace quarv {

using EndHandler = std::function<void()>;

// Returns an id for removeEndHandler.
int onProgramEnd(EndHandler handler);
void removeEndHandler(int id);

// Run every handler once and end the process with the exit code.
[[noreturn]] void endProgram(int exitCode);
// Run the handlers without ending (for a return from main).
void runEndHandlers();

}  // namespace quarv
