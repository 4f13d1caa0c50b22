// What other commands ask of the USER file.
#pragma once

#include <string>

namespace quarv::adm {

// ToolError unless USER.DAT holds the user with exactly that level (as the
// program checks a hand-over token).
void requireUser(const std::string& id, int level);

}  // namespace quarv::adm
