/*
 * Formats a slot's starting time as text; the slot number is passed on unchecked.
 */
#include "calendar/slots.h"

#include "services/values/format.h"

namespace quarv::calendar {

std::string slotTime(int slot) { return formatNumber(Format::time12(), slotTimeNumber(slot)); }

}  // namespace quarv::calendar
