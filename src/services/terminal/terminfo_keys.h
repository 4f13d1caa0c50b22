// The key sequences of a terminal as its terminfo entry describes them,
// for the key decoder. The entry's own sequences come before the decoder's
// general rules, so that a terminal is read the way it says it speaks.
#pragma once

#include <string>

#include "services/terminal/key_decoder.h"

namespace quarv {

// The sequences of the terminal that the terminal library has set up.
KeyTable keyTableOfCurrentTerminal();

// The sequences of the named entry, without a terminal; an empty table
// when there is no such entry.
KeyTable keyTableOfTerminal(const std::string& name);

// Whether the terminfo database has an entry of this name.
bool terminalTypeKnown(const std::string& name);

}  // namespace quarv
