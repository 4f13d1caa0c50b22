// Stand-ins until these procedures are built: each shows a notice.
#include "calendar/calendar.h"
#include "errors/not_available.h"

namespace quarv {

void SHOW_CALNDAR() { notAvailable("SHOW_CALNDAR"); }

}  // namespace quarv
