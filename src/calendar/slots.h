// The half-hour slots of a day record: slot k (1 .. 48) starts at
// 00:00 + (k - 1) * 30 minutes; slots 1 to 24 are the morning, 25 to 48 the
// afternoon and evening. APP.APPOINTMENT has 54 elements; 49 to 54 are no
// time of day.
#pragma once

#include <string>

namespace quarv::calendar {

inline constexpr int kTimeSlots = 48;
inline constexpr int kMorningSlots = 24;
inline constexpr long kSlotTicks = 180000;  // 30 minutes in hundredths of a second

// The slot's time number: 1 for midnight, then 180000 more per slot.
inline long slotTimeNumber(int slot) { return 1 + (slot - 1) * kSlotTicks; }
// " 1:30AM", "12:00PM": the 12-hour time format, 7 characters.
std::string slotTime(int slot);

}  // namespace quarv::calendar
