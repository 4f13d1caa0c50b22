/*
 * Prepares string arguments by cutting, trimming and then measuring, so trailing blanks do not
 * count towards the limit.
 */
#include "extensions/dos_text.h"

namespace quarv {

std::optional<std::string> dosCopy(std::string_view arg, std::size_t max) {
  if (auto zero = arg.find('\0'); zero != std::string_view::npos) arg = arg.substr(0, zero);
  while (!arg.empty() && arg.back() == ' ') arg.remove_suffix(1);
  if (arg.size() > max) return std::nullopt;
  return std::string(arg);
}

}  // namespace quarv
