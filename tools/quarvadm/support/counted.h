// A count with its noun, which agrees with it: "1 record", "2 records",
// "1,250 records". The noun is given in the singular and takes an "s".
#pragma once

#include <string>
#include <string_view>

#include "services/values/text.h"

namespace quarv::adm {

inline std::string counted(long long n, std::string_view noun) {
  return withCommas(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

}  // namespace quarv::adm
