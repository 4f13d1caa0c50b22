// The same upward include in angle brackets: no form of #include passes
// the fence.
#include <browse/browse_lists.h>
