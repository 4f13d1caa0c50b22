#include "data/globals.h"

namespace quarv {

Globals GLO;

}  // namespace quarv
