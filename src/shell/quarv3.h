// QUARV3, the main procedure: the program starts in it and ends when it
// returns.
#pragma once

namespace quarv {

void QUARV3();

}  // namespace quarv
