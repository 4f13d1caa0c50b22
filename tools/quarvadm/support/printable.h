// The tool's messages show outside text through the one escaping function
// of the values layer (services/values/printable.h).
#pragma once

#include "services/values/printable.h"

namespace quarv::adm {

using quarv::printable;

}  // namespace quarv::adm
