// export APPTS --ical and import APPTS --ical: the appointments as one
// iCalendar file (RFC 5545), UTF-8, lines ending in CR LF.
//
// Export. One VEVENT of 30 minutes for every filled slot (1 .. 48) of every
// day, in the local time zone, which a VTIMEZONE names and describes (from
// the rule that the system's time zone data gives for the present); one
// all-day VEVENT per day with notes, its DESCRIPTION the notes, one line
// per memo line. The UIDs are made of the date and the slot, so that the
// same slot keeps its UID from one export to the next:
//
//   UID                              EVENT
//   20260115T0900@appts.quarvin      the slot of 09:00 on 15 January 2026
//   20260115@notes.appts.quarvin     the notes of that day
//
// Import. Reads a whole file first (UTF-8; folded lines; TZID, UTC and
// floating times; VALUE=DATE), and writes nothing when it cannot be read.
// Then a timed event that starts on a half hour of local time fills the
// slots from its start up to its end (at least one) with its SUMMARY; an
// all-day event of one day puts its DESCRIPTION (else its SUMMARY) into
// the day's notes, wrapped into the memo's 18 lines of 70. Every event
// that cannot be placed is listed with its reason: another start, a day
// outside 1801 to 2099, a slot or the notes already filled (on file or by
// an earlier event of the file), a repeating event, an event past
// midnight, a time zone the system does not know, a text with a
// character that code page 437 lacks or too long for the notes. The
// events that can be placed are written in one transaction, the day's
// morning and afternoon counts made anew; the command then fails when any
// event was left out.
#pragma once

#include <string>

namespace quarv::adm {

// name: the file, which must be APPTS; ToolError otherwise.
void exportIcal(const std::string& name);
void importIcal(const std::string& name);
void requireAppts(const std::string& name);

}  // namespace quarv::adm
