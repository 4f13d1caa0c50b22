// The printed list of one day's appointments ("Appointment List"), in the
// report text format: lines end in LF, CR returns to column 1.
//
//   PART     BYTES
//   header   "Date" at column 1, the date (month/day/year, 8) at column 6,
//            "Appointment List" at column 33: 48 characters; LF LF LF CR;
//            "Time     Appointment"; CR LF LF CR
//   detail   per slot 1 .. 48: the slot's time (12-hour, 7) at column 1,
//            its text (40) at column 10: 49 characters; CR LF CR
//   footer   none
// Control bytes in a slot's text print as blanks.
#pragma once

#include <string>

#include "data/appts.h"

namespace quarv::calendar {

std::string appointmentList(const AppRecord& day);

// Sends the list to the standard printer (PRN) as the settings map it; a
// printer that cannot take it is told in a notice.
void printAppointmentList(const AppRecord& day);

}  // namespace quarv::calendar
