// A failure of a command: one sentence for standard error; the tool exits
// with a non-zero code.
#pragma once

#include <stdexcept>

namespace quarv::adm {

class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quarv::adm
