// A file that the layer fence's tests add to a layer that does not link
// SQLCipher: only the record files include its header.
#include <sqlite3.h>
