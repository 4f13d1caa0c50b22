// A header that the layer fence's tests add to the screen layer: it would
// hand the terminal's headers on to every user of the screens.
#pragma once

#include "services/terminal/terminal.h"
