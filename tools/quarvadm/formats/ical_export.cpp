// export APPTS --ical (ical.h).
#include <cstdio>
#include <ctime>
#include <string>

#include "data/appts.h"
#include "formats/content_line.h"
#include "formats/cp437.h"
#include "formats/csv_values.h"
#include "formats/exchange_uid.h"
#include "formats/ical.h"
#include "formats/ical_zone.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "support/stdio_text.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {
namespace {

constexpr int kTimeSlots = 48, kNotesWidth = 70;

std::string dateText(long date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", yearOf(date), monthOf(date), dayOf(date));
  return buf;
}

// The day after, by the civil calendar (31 December 2099 has one too).
std::string nextDayText(long date) {
  // timegm carries a day past the month's end into the next month or year: 31 December 2099 goes
  // in as day 32 and comes out as 1 January 2100.
  std::tm tm{};
  tm.tm_year = yearOf(date) - 1900;
  tm.tm_mon = monthOf(date) - 1;
  tm.tm_mday = dayOf(date) + 1;
  timegm(&tm);
  char buf[40];  // room for three of any int, as the compiler counts
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

// Slots count from 1: slot 1 gives 0000 and slot 20 gives 0930. Slot 49 would give 2400, so a run
// up to midnight takes the next day's 0000 instead.
std::string slotTime(int slot) {
  char buf[8];
  int minutes = (slot - 1) * 30;
  std::snprintf(buf, sizeof buf, "%02d%02d", minutes / 60, minutes % 60);
  return buf;
}

std::string utcNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

std::string firstLine(const std::string& text) {
  std::size_t from = text.find_first_not_of("\n ");
  if (from == std::string::npos) return "";
  // Without a line break, find gives npos and the oversized count makes substr take the rest.
  return text.substr(from, text.find('\n', from) - from);
}

}  // namespace

// The import builds the same text to recognise this installation's events, so a change to it or to
// the slot numbering would make files exported earlier look foreign.
std::string icalUid(long date, int slot) {
  return installationUuid("iCalendar UID",
                          "APPTS:" + std::to_string(date) + ":" + std::to_string(slot));
}

void requireAppts(const std::string& name) {
  // Compares the file objects rather than the spelling, so the test follows whatever name
  // fileNamed resolves.
  if (&fileNamed(name) != &fileNamed("APPTS"))
    throw ToolError("--ical works on APPTS, the appointments, not on " + name + ".");
}

void exportIcal(const std::string& name) {
  requireAppts(name);
  std::string zone = ical::localZoneName();
  std::string timezone = ical::vtimezone(zone);
  DataFile& f = fileNamed("APPTS");
  loadOwnerPasswords();
  openFile(f, IfMissing::Fail, Access::Read);

  // One time stamp serves every event of the file.
  std::string stamp = utcNow();
  Output out;
  auto line = [&](const std::string& l) { out.add(contentLine(l)); };
  line("BEGIN:VCALENDAR");
  line("VERSION:2.0");
  line("PRODID:-//QUARVIN//quarvadm//EN");
  line("CALSCALE:GREGORIAN");
  out.add(timezone);
  check(f, "SET", APPTS.SET(APPTS.DATE_KEY));
  while (!endOfFile(f)) {
    check(f, "NEXT", APPTS.NEXT());
    long date = APP.DATE;
    if (date < kFirstDate || date > kLastDate) continue;  // no day of the calendar
    std::string day = dateText(date);
    // k is the run's first slot and end the first one after it. Equal texts in slots 19 and 20
    // give k = 19 and end = 21, an event from 0900 to 1000. Blank runs are skipped by the same
    // step.
    for (int k = 1; k <= kTimeSlots;) {  // a run of slots with one text is one event
      const Text<40>& text = APP.APPOINTMENT[k - 1];
      int end = k + 1;
      while (end <= kTimeSlots && APP.APPOINTMENT[end - 1].str() == text.str()) ++end;
      if (!text.blank()) {
        line("BEGIN:VEVENT");
        line("UID:" + icalUid(date, k));
        line("DTSTAMP:" + stamp);
        line("DTSTART;TZID=" + zone + ":" + day + "T" + slotTime(k) + "00");
        line("DTEND;TZID=" + zone + ":" +
             (end > kTimeSlots ? nextDayText(date) + "T0000" : day + "T" + slotTime(end)) + "00");
        line("SUMMARY:" + escapeText(toUtf8(text.str())));
        line("END:VEVENT");
      }
      k = end;
    }
    if (!APP.COMMENTS.blank()) {
      line("BEGIN:VEVENT");
      std::string notes = memoText(APP.COMMENTS.view(), kNotesWidth);
      line("UID:" + icalUid(date, 0));
      line("DTSTAMP:" + stamp);
      line("DTSTART;VALUE=DATE:" + day);
      // DTEND is exclusive, so a one-day event ends on the day after.
      line("DTEND;VALUE=DATE:" + nextDayText(date));
      line("SUMMARY:" + escapeText(firstLine(notes)));
      line("DESCRIPTION:" + escapeText(notes));
      // Keeps the notes from marking the whole day as busy.
      line("TRANSP:TRANSPARENT");
      line("END:VEVENT");
    }
  }
  line("END:VCALENDAR");
  out.flush();
}

}  // namespace quarv::adm
