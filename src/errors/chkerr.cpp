#include "errors/chkerr.h"

#include <string>

#include "errors/error_log.h"
#include "errors/error_window.h"
#include "extensions/dos1.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/values/dates.h"
#include "services/values/error.h"

namespace quarv {

namespace {

// Every stop ends alike: the line goes to disk before anything is shown,
// so that whatever happens to the terminal from here on the failure is on
// record (a log that cannot be written is passed over); then the window,
// three beeps, a key and exit code 1.
template <class OpenWindow>
[[noreturn]] void stop(std::string_view location, OpenWindow openWindow) {
  const std::string text = ERROR().substr(0, kErrorTextKept);
  location = location.substr(0, 25);
  appendErrorLog(errorLogLine(today(), clock(), ERRORCODE(), text, location));

  try {
    if (console().terminal() != nullptr) {
      auto window = openWindow(text, location);
      for (int i = 0; i < 3; ++i) beep();
      ask();
    }
  } catch (...) {
    // Nothing may keep the program from its end: a failing terminal ends it
    // just the same.
  }
  GODOS(1);
}

}  // namespace

void CHKERR(std::string_view location) {
  if (ERRORCODE() == 0) return;
  stop(location, openErrorWindow);
}

void CHKERR(Status status, std::string_view location) {
  if (status.ok()) return;
  setErrorCode(status.code());
  stop(location, openErrorWindow);
}

void stopExplained(std::string_view explanation, std::string_view location) {
  stop(location, [explanation](std::string_view, std::string_view) {
    return openExplanationWindow(explanation);
  });
}

}  // namespace quarv
