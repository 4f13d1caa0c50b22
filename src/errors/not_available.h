// A notice for a menu item whose procedure this build does not have yet:
// a window that names it and waits for a key. Never a silent no-op.
#pragma once

#include <string_view>

namespace quarv {

void notAvailable(std::string_view procedure);

}  // namespace quarv
