// QUARV3: prepares the signed-on user's variables, takes over a user
// handed over by the program that started this one, sets the colours, the
// help file and the mouse, has the data files opened, signs the user on,
// runs the main menu and ends.
//
// The hand-over. A calling program cannot leave its user on a terminal
// that this program could read back, so it passes a token instead, in the
// environment variable QUARV_HANDOVER: the user id and level, signed with
// the installation's hand-over secret and good for a short time
// (`quarvadm handover ID LEVEL` mints one). A token that is unsigned,
// altered or expired hands over nobody, and the sign-on screen follows.
#include "shell/quarv3.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "browse/prompts.h"
#include "data/data.h"
#include "extensions/mouse.h"
#include "security/signon.h"
#include "security/valid_user.h"
#include "services/crypto/handover.h"
#include "services/crypto/secure.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/open_screen.h"
#include "services/settings/settings.h"
#include "services/values/keys.h"
#include "shell/g_openfiles.h"
#include "shell/help_file.h"
#include "shell/menus.h"

namespace quarv {
namespace {

constexpr const char* kHandoverVariable = "QUARV_HANDOVER";

// The user id and level of a valid hand-over token, into GLO. The token
// is taken out of the environment so that no program started later sees it.
void readHandover() {
  char* inEnvironment = std::getenv(kHandoverVariable);
  if (inEnvironment == nullptr) return;
  std::string token = inEnvironment;
  WipeOnExit wipeToken(token);
  // unsetenv only drops the pointer: the bytes stay in the environment
  // block, which /proc/PID/environ shows for the whole run.
  wipe(inEnvironment, token.size());
  unsetenv(kHandoverVariable);
  auto user = verifyHandover(settings().handoverSecret, token, std::time(nullptr));
  if (!user) return;
  GLO.USERID = user->userId;
  GLO.USERLEVEL = static_cast<Byte>(user->level);
}

const Screen kReturningBox{.rows = 7,
                           .cols = 29,
                           .row = 10,
                           .col = 27,
                           .attr = 0x71,
                           .items = {
                               Box{.rows = 7, .cols = 29, .line = Line::Double},
                               Label{.row = 3, .col = 11, .text = "Returning", .attr = 0xF4},
                               Label{.row = 5, .col = 9, .text = "Please Wait..."},
                           }};

}  // namespace

void QUARV3() {
  bool handedOver = false;

  GLO.USERID = "";
  GLO.USERLEVEL = 0;
  GLO.PROGRAMID = GLO.THISPROGRAM.view();
  readHandover();

  setColors(7, 0);
  blank();
  setHelpFile(findHelpFile("QUARV.HLP"));

  GLO.MOUSESTATUS = static_cast<Byte>(MICKEY_ON());
  if (GLO.MOUSESTATUS == 0) {
    MICKEY_SENSI(GLO.MOUSESENS1, GLO.MOUSESENS2);
    MICKEY_KEYS(GLO.MOUSEKEY1, GLO.MOUSEKEY2, GLO.MOUSEKEY3);
  }

  G_OPENFILES();
  setColors(7, 0);
  blank();

  if (VALID_USER(GLO.USERID.str(), GLO.USERLEVEL)) {
    handedOver = true;
  } else if (!SIGNON()) {
    return;
  }
  USER.CLOSE();

  EXTRAKEYS_(key::F(10), key::F(2), key::F(9));  // as Ctrl-Enter, Ctrl-Esc, Esc
  MAIN_MENU();

  if (GLO.MOUSESTATUS == 0) MICKEY_OFF();
  if (handedOver) {
    // The last frame the terminal shows: the box stays there, on the
    // terminal's normal screen, for the calling program to draw over.
    OpenScreen returning(kReturningBox);
    keepScreenAtEnd();
    present();
  }
}

}  // namespace quarv
