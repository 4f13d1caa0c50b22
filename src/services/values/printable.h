// Messages carry texts from outside (a file name, a CSV header, a field
// value, an argument). Before they reach a terminal, the characters that
// a terminal would act on are shown escaped: C0 controls, DEL and bytes
// that are not UTF-8 as \xHH, C1 controls and the bidirectional controls
// as \uHHHH. Everything else passes as it is.
#pragma once

#include <string>
#include <string_view>

namespace quarv {

std::string printable(std::string_view text);

}  // namespace quarv
