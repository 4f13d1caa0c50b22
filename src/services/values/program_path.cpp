/*
 * Walks the directory list front to back on each call, caching nothing, and probes the absolute
 * directories with access().
 */
#include "services/values/program_path.h"

#include <unistd.h>

#include <cstdlib>

namespace quarv {

std::string findProgram(std::string_view name) {
  std::string path;
  if (const char* p = std::getenv("PATH")) {
    path = p;
  } else {
    std::size_t n = confstr(_CS_PATH, nullptr, 0);
    path.resize(n);
    confstr(_CS_PATH, path.data(), n);
    // confstr counts the terminating zero in n; it is dropped here, or the last directory's name
    // would carry it.
    path.resize(n > 0 ? n - 1 : 0);
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + std::string(name);
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace quarv
