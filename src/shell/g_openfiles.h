// G_OPENFILES: the start-up screen and the opening of the seven data files
// the program uses, in this order:
//
//   FILE      OPENED  MISSING (2)               KEYS OUT OF STEP (46)           OTHER
//   DIRECT    OPEN    CREATE                    rebuild, CHKERR                 CHKERR
//   MISCNBRS  OPEN    CREATE                    rebuild, CHKERR                 CHKERR
//   REFERENC  OPEN    CREATE                    rebuild, CHKERR                 CHKERR
//   ADDRESS   OPEN    CREATE                    rebuild, CHKERR                 CHKERR
//   APPTS     OPEN    CREATE                    rebuild, CHKERR                 CHKERR
//   USER      SHARE   stop                      close, rebuild, close, SHARE    stop
//   LOG       SHARE   CREATE, close, SHARE      close, rebuild, close, SHARE    stop
//
// "Stop" is the stop dialogue with "USER: " or "LOG: " and the error
// text, shown again every time the user goes on from it, so that only Esc
// leaves it (and ends the program). LEVEL and MOS_KEYS are never opened.
// Each file gets its owner password from the settings just before it is
// opened (services/settings: a missing or unreadable settings file is a
// SettingsError, which the caller reads before and reports plainly). When
// G_OPENFILES returns, the seven files are open and the start-up screen is
// still shown.
#pragma once

namespace quarv {

void G_OPENFILES();

}  // namespace quarv
