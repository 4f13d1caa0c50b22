// A file that the layer fence's tests add to a procedure: it includes the
// real terminal, in both forms, which a procedure never draws on (it draws
// through services/screen and does not link the terminal).
#include <services/terminal/real_terminal.h>

#include "services/terminal/terminal.h"
