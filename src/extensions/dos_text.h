// The copy that every DOS1 function makes of a string argument before it
// hands it to the operating system: trailing blanks removed, cut at a zero
// byte as a C string would be, at most 128 characters. A longer argument is
// refused; each function says with which error code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarv {

inline constexpr std::size_t kDosStringMax = 128;

// The prepared copy, or nullopt when it would hold more than max characters.
std::optional<std::string> dosCopy(std::string_view arg, std::size_t max = kDosStringMax);

}  // namespace quarv
