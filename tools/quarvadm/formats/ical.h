// export APPTS --ical and import APPTS --ical: the appointments as one
// iCalendar file (RFC 5545), UTF-8, lines ending in CR LF.
//
// Export. One VEVENT for every run of consecutive slots (1 .. 48) of a day
// that hold the same text, in the local time zone, which a VTIMEZONE names
// and describes (from the rule that the system's time zone data gives for
// the present); one all-day VEVENT per day with notes, its SUMMARY the
// notes' first line and its DESCRIPTION the notes, one line per memo line.
// The UIDs are keyed with the installation's secret from the day and the
// first slot (or the notes), so that the same slot keeps its UID from one
// export to the next and two installations never give the same UID.
//
// Import. The file is read whole with libical (ical_read.h) and nothing is
// written when it cannot be read. Every occurrence of every event is then
// placed in local time:
//   - a timed event fills the slots from the one it starts in up to its end
//     (at least one) with its SUMMARY; one that starts off the half hour
//     has its time in front ("10:15 Short call"); one that runs past
//     midnight goes on in the next day's first slots; one of more than a
//     day has its start slot and a line in the notes of every day it covers;
//   - an all-day event puts its SUMMARY and DESCRIPTION into the notes of
//     each of its days;
//   - a slot that holds another text already holds both ("A / B"); a text
//     that does not fit into the slot, a DESCRIPTION and a LOCATION go into
//     the day's notes as a line that starts with the time;
//   - a text already there is left as it is, so that a file imported twice
//     changes nothing; an event with the UID this installation's export
//     gives that day and slot (or those notes) replaces their text.
// Letters the code page lacks are spelt in letters it has. Every event is
// listed with what became of it; the days are written in one transaction,
// their morning and afternoon counts made anew; the command fails when
// something could not be placed (the notes full, a day outside 1801 to
// 2099, a zone nobody knows).
#pragma once

#include <string>

namespace quarv::adm {

// name: the file, which must be APPTS; ToolError otherwise.
void exportIcal(const std::string& name);
// until: the last day (YYYY-MM-DD) of an endless rule; "" for two years
// after today.
void importIcal(const std::string& name, const std::string& until = "");
void requireAppts(const std::string& name);

// The UID of the event of a day's slot (1 .. 48) or, for slot 0, of its
// notes.
std::string icalUid(long date, int slot);

}  // namespace quarv::adm
