// Where a helper program of the system (the print client `lp`) lies: the
// first directory of PATH that holds it as an executable file, or of the
// system's default path when PATH is unset. Only absolute directories are
// searched: an empty element or a relative one would stand for the
// current directory, the data directory, where a program planted under
// the helper's name must never be started.
#pragma once

#include <string>
#include <string_view>

namespace quarv {

// The program's full path; empty when no directory holds it.
std::string findProgram(std::string_view name);

}  // namespace quarv
