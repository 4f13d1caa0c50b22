// Where F1 finds the help file. In the data directory first, so that an
// installation can bring its own; then beside the program, as in a build
// tree; then in the share folder of an installed package, found from the
// program's own folder (bin/../share/quarvin, so that an unpacked package
// works wherever it lies) and then at the folder the package was built for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarv {

// The folders in the order they are tried, for a program in programDir.
std::vector<std::string> helpFileFolders(const std::string& dataDir, const std::string& programDir);

// The path of the first existing file of that name; the bare name when
// there is none (F1 then finds no topics).
std::string findHelpFile(std::string_view name, const std::vector<std::string>& folders);

// Both for the running program: the current directory and the program's
// folder.
std::string findHelpFile(std::string_view name);

}  // namespace quarv
