// An iCalendar file (RFC 5545) read with libical into its events, each
// with its occurrences in local wall time: recurrences (RRULE, RDATE,
// EXDATE, RECURRENCE-ID) expanded, times of other zones converted. A zone
// the system knows takes the system's rules; a TZID it does not know takes
// the file's own VTIMEZONE of that name.
//
// Before libical sees the text, one pass over its lines makes sure it is
// an iCalendar file we can take: strict UTF-8 (the one decoder of the
// tree), BEGIN and END in pairs inside VCALENDAR, components nested at most
// kDeepest deep, and no component of more than kMostProperties properties
// (libical would hold them all in memory). libical itself keeps no line
// numbers, so this pass also numbers the components for the messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarv::adm::ical {

inline constexpr int kMostProperties = 10000;
inline constexpr int kDeepest = 8;
// One event gives at most this many occurrences in 1801..2099; a rule
// that gives more (every minute for years) is cut there and says so.
inline constexpr int kMostOccurrences = 100000;

// A local wall time: days since 1 January 1970 times 1440, plus the
// minute of the day.
using Minutes = long long;

long long daysFromCivil(long long year, int month, int day);
// The date number (services/values/dates.h) of a day count; 0 outside
// 1801..2099.
long dateOfDays(long long days);

struct Occurrence {
  Minutes start = 0;
  Minutes end = 0;  // exclusive; whole days for an all-day event
  int second = 0;   // seconds past the minute of the start
};

struct Event {
  int line = 0;                                     // where its BEGIN:VEVENT is
  std::string uid, summary, description, location;  // UTF-8, as the file holds them
  bool allDay = false;                              // dates, not times
  std::vector<Occurrence> occurrences;              // in 1801..2099, up to the horizon
  bool endless = false;  // a rule without end, expanded up to the horizon
  // Why the event or some of its occurrences cannot be placed; the event is
  // then not placed whole.
  std::vector<std::string> lost;
  // What was read otherwise than the file says, and placed so.
  std::vector<std::string> told;
};

struct Calendar {
  std::vector<Event> events;
  // Components that are no events (to-dos, journal entries), which the
  // appointments have no place for.
  std::vector<std::string> notEvents;
  // Lines libical could not read, which therefore play no part.
  std::vector<std::string> unread;
};

// horizon: the date number of the last day an endless rule is expanded to.
// localZone: the name of the local zone (ical_zone.h), whose times need
// no conversion. ToolError, naming the line, for a text that is not an
// iCalendar file.
Calendar readCalendar(std::string_view text, long horizon, const std::string& localZone);

}  // namespace quarv::adm::ical
