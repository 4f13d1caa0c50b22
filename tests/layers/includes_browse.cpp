// A file that the layer fence's tests add to a lower layer: it includes a
// procedure's header, which no layer below the procedures may see.
#include "browse/browse_lists.h"
