// The calendar: the month grid (SHOW_CALNDAR), the screen of one day with
// its 48 half-hour slots (GET_APPTS) and the day's notes (NOTES_FIELD).
// They work on the APPTS record buffer (data/appts.h): the month calendar
// hands the day screen a date, the day screen leaves the day's record in
// the buffer, and the notes editor edits the memo of that buffer.
#pragma once

namespace quarv {

// The month calendar, called from the calendar menu; returns on Esc.
void SHOW_CALNDAR();

// The day screen of a date number. On return the buffer holds the day's
// record: the one written after F10, otherwise what is on file (or the
// cleared buffer with the date when the day has no record).
void GET_APPTS(long date);

// The notes of the day in the buffer: F10 takes the edited text into
// APP.COMMENTS, Esc leaves it as it was. Writes nothing to the file.
void NOTES_FIELD();

}  // namespace quarv
