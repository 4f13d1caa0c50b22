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

void CHKERR(std::string_view location) {
  const int code = ERRORCODE();
  if (code == 0) return;
  const std::string text = ERROR().substr(0, kErrorTextKept);
  location = location.substr(0, 25);

  // The line goes to disk before anything is shown: whatever happens to the
  // terminal from here on, the failure is on record. A log that cannot be
  // written is passed over.
  appendErrorLog(errorLogLine(today(), clock(), code, text, location));

  try {
    if (console().terminal() != nullptr) {
      auto window = openErrorWindow(text, location);
      for (int i = 0; i < 3; ++i) beep();
      ask();
    }
  } catch (...) {
    // Nothing may keep the program from its end: a failing terminal ends it
    // just the same.
  }
  GODOS(1);
}

}  // namespace quarv
