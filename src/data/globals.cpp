/*
 * Holds the globals and puts all run state back, registered callbacks included, as a run starts.
 */
#include "data/globals.h"

#include <vector>

#include "data/files.h"
#include "services/values/error.h"

namespace quarv {

Globals GLO;

namespace {

// Built on first call, so that registrations made by other files' static initializers find a live
// list.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> r;
  return r;
}

}  // namespace

void onRunReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void resetRunState() {
  GLO = Globals{};
  for (DataFile& d : dataFiles()) {
    d.file.CLOSE();
    d.file.setPath("");
    d.file.setCipherKey(nullptr);
    d.file.clearBuffer();
  }
  for (auto& reset : resets()) reset();
  setErrorCode(err::None);
}

}  // namespace quarv
