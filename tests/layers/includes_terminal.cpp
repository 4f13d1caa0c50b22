// A file that the layer fence's tests add to a procedure: it includes the
// real terminal, in both forms, which a procedure never uses, linked or not
// (it draws through services/screen).
#include <services/terminal/real_terminal.h>

#include "services/terminal/terminal.h"
