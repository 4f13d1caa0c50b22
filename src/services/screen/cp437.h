// Code page 437, the character set of every screen cell. Screen texts are
// code page 437 bytes; these functions turn UTF-8 source text (box lines,
// arrows) into them and back, for declarations and for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/values/cp437.h"

namespace quarv {

// UTF-8 text as code page 437 bytes; a character that code page 437 lacks,
// or a malformed byte, becomes '?'.
std::string cp437(std::string_view utf8);
// Code page 437 bytes as UTF-8.
std::string utf8(std::string_view cp437Text);

}  // namespace quarv
