// The screen structure of a browse: the frame and dividers every list has,
// the list's own items, and the three fields. Private to browse/.
#pragma once

#include "browse/browse.h"

namespace quarv {

// bar: the list field's index (the bar row).
Screen browseScreen(const BrowseList& list, Byte& bar);

}  // namespace quarv
