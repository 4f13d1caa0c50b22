// The month calendar, called from the calendar menu.
#pragma once

namespace quarv {

void SHOW_CALNDAR();

}  // namespace quarv
