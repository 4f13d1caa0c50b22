/*
 * Checks iCalendar text line by line, parses it with libical and turns each VEVENT into
 * occurrences in local wall time. readCalendar runs scanLines first, then walks each calendar
 * twice: once to gather the occurrences that a RECURRENCE-ID replaces, once to have an EventReader
 * place the events. Within an event, Zones and instant turn times into seconds, which serve as
 * keys for leaving out and deduplicating, and local turns them into minutes. The step budget and
 * the positions in the scanned line numbers run on across calendars. Bad structure or an
 * unreadable value throws ToolError; trouble with one event goes into its lost or told list.
 */
#include "formats/ical_read.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "formats/content_line.h"
#include "formats/ical_zone.h"
#include "services/values/cp437.h"
#include "services/values/dates.h"
#include "support/tool_error.h"

namespace quarv::adm::ical {

// Counts days from 1 January 1970 in integers alone. The year is taken to begin in March, so the
// leap day comes last and one formula gives the days before each month. For 1970-01-01, y becomes
// 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0. The fields are
// not checked here.
long long daysFromCivil(long long y, int m, int d) {
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Date numbers run day by day from kFirstDate, which stands for 1 January 1801, so a constant
// shift converts a day count. EventReader::read uses the 0 as its test for a day outside the
// calendar.
long dateOfDays(long long days) {
  static const long long first = daysFromCivil(1801, 1, 1);
  long long n = days - first + kFirstDate;
  return n >= kFirstDate && n <= kLastDate ? static_cast<long>(n) : 0;
}

namespace {

constexpr long kMostIterations = 1000000;            // steps of one rule, inside 1801..2099 or not
constexpr long kMostStepsInFile = 2000000;           // of all its rules: a few seconds
constexpr long long kLongest = 300LL * 366 * 86400;  // seconds: more than the calendar holds
constexpr int kLongestSpan = 366;                    // days one occurrence is placed on
constexpr long kMostDayPlacements = 200000;          // occurrences times days, per event

std::string at(int line) { return "line " + std::to_string(line); }

// Rounds down where C++ division rounds towards zero, which matters before 1970: second -1 belongs
// to minute -1 and leaves second 59, while plain division would give minute 0 and second -1.
long long floorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// ---- the pass over the lines ----

struct Lines {
  // readCalendar matches these by position with the events libical returns, so the order must stay
  // that of the file.
  std::vector<int> events;                          // BEGIN:VEVENT of each VCALENDAR, in order
  std::vector<std::pair<std::string, int>> others;  // its other components: name, line
};

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// Keeps a stack of open components and throws at the first line that breaks a rule. Numbers count
// physical lines, folded and empty ones included, so they agree with what an editor shows.
Lines scanLines(std::string_view text) {
  Lines out;
  struct Open {
    std::string name;
    int line = 0, properties = 0;
  };
  std::vector<Open> open;
  bool calendar = false;
  int number = 0;
  // Line by line as it goes, so that a file refused early costs no more
  // than its text.
  for (std::string_view rest = text; !rest.empty();) {
    std::size_t nl = rest.find('\n');
    std::string_view raw = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    ++number;
    // The check runs on each physical line before any unfolding, so a character whose bytes are
    // split by a fold is refused.
    for (std::size_t i = 0; i < raw.size();) {
      char32_t c = 0;
      std::size_t n = decodeUtf8(raw.substr(i), c);
      if (n == 0)
        throw ToolError(at(number) + " is not UTF-8 (a cut, overlong or surrogate sequence).");
      // readCalendar hands libical a C string, which a NUL would end early.
      if (c == 0) throw ToolError(at(number) + " holds a NUL character.");
      i += n;
    }
    if (raw.empty() || raw.front() == ' ' || raw.front() == '\t') continue;  // folded: goes on
    // The name ends at the first ":" or ";". The value is taken only when ":" follows the name
    // directly; it matters for BEGIN and END alone.
    std::size_t colon = raw.find_first_of(":;");
    std::string name = upperAscii(raw.substr(0, colon));
    std::string value = colon != std::string_view::npos && raw[colon] == ':'
                            ? upperAscii(trimmed(raw.substr(colon + 1)))
                            : "";
    if (name == "BEGIN") {
      if (open.empty() && value != "VCALENDAR")
        throw ToolError(at(number) + ": the file is no VCALENDAR (it begins " + value + ").");
      // Tested before the push: with kDeepest at 8, eight components may be open and the ninth is
      // refused.
      if (static_cast<int>(open.size()) >= kDeepest)
        throw ToolError(at(number) + ": components nested more than " + std::to_string(kDeepest) +
                        " deep.");
      if (value == "VCALENDAR") calendar = true;
      // One open component means that this one lies directly in a VCALENDAR. Deeper ones, such as
      // an alarm inside an event, are not recorded, because readCalendar takes numbers for direct
      // children only.
      if (open.size() == 1) {
        if (value == "VEVENT")
          out.events.push_back(number);
        else
          out.others.emplace_back(value, number);
      }
      open.push_back({value, number, 0});
      continue;
    }
    if (name == "END") {
      if (open.empty() || open.back().name != value)
        throw ToolError(at(number) + ": END:" + value + " closes nothing that is open.");
      open.pop_back();
      continue;
    }
    if (open.empty()) throw ToolError(at(number) + " lies outside the VCALENDAR.");
    // Each component counts its own property lines; folded lines, BEGIN, END and the properties of
    // nested components do not add to it. Exactly kMostProperties pass, one more throws.
    if (++open.back().properties > kMostProperties)
      throw ToolError(at(number) + ": the " + open.back().name + " begun on line " +
                      std::to_string(open.back().line) + " has more than " +
                      std::to_string(kMostProperties) +
                      " properties, more than any calendar entry holds; the file is not read.");
  }
  if (!open.empty())
    throw ToolError("the input ends inside the " + open.back().name + " begun on line " +
                    std::to_string(open.back().line) + ".");
  // Reached when the text has nothing but empty or indented lines, since the first other line must
  // be BEGIN:VCALENDAR.
  if (!calendar) throw ToolError("the input holds no VCALENDAR.");
  return out;
}

// ---- times and zones ----

// How a time of the file is read: as it stands (floating, or in the local
// zone itself), as UTC, or in a zone whose rules libical has.
struct Zone {
  enum Kind { Wall, Utc, Named } kind = Wall;
  icaltimezone* tz = nullptr;  // Named; for Wall the local zone, for the gap check
};

std::string show(const icaltimetype& t) {
  char buf[40];
  if (t.is_date) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
  }
  return buf;
}

// Guards the day arithmetic, which would turn 30 February into some other day without complaint.
// Second 60 passes as a leap second, and a date without a time skips the clock fields.
bool exists(const icaltimetype& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= icaltime_days_in_month(t.month, t.year) &&
         (t.is_date || (t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
                        t.second >= 0 && t.second <= 60));
}

// Reads the fields as if they were UTC; a date counts as its midnight.
long long wallSeconds(const icaltimetype& t) {
  return daysFromCivil(t.year, t.month, t.day) * 86400 +
         (t.is_date ? 0 : t.hour * 3600LL + t.minute * 60 + t.second);
}

// Settles for the times of one calendar how they are to be read. It borrows the calendar
// component, which must outlive it.
class Zones {
 public:
  Zones(icalcomponent* calendar, const std::string& local) : calendar_(calendar), local_(local) {
    // localTz_ stays null when the system or libical does not have the zone; inGap then finds no
    // gap in wall times.
    if (systemZone(local)) localTz_ = icaltimezone_get_builtin_timezone(local.c_str());
  }

  // The zone of a property's time; nullopt when neither the system nor
  // the file knows its TZID (`tzid` receives it for the message).
  std::optional<Zone> of(icalproperty* p, const icaltimetype& t, std::string& tzid) {
    if (icaltime_is_utc(t)) return Zone{Zone::Utc, nullptr};
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    // A time without TZID is floating, and a date has no clock time to convert, so both keep their
    // fields.
    if (!param || t.is_date) return Zone{Zone::Wall, localTz_};
    const char* raw = icalparameter_get_tzid(param);
    tzid = raw ? raw : "";
    // A global name ("/Europe/Berlin", "/mozilla.org/20070129_1/Europe/Berlin")
    // ends in the zone's own name.
    for (std::size_t from = 0; from != std::string::npos;) {
      // Tries the whole TZID and then the rest after each further slash, longest first. For the
      // second name above, "mozilla.org/..." and "20070129_1/Europe/Berlin" are no system zones,
      // "Europe/Berlin" is, and "Berlin" is not reached.
      std::string name = tzid.substr(from);
      if (!name.empty() && name.front() == '/') name.erase(0, name.find_first_not_of('/'));
      if (systemZone(name)) {
        // The local zone counts as Wall even when it is named, so its times pass through with
        // their fields unchanged.
        if (name == local_) return Zone{Zone::Wall, localTz_};
        if (icaltimezone* tz = icaltimezone_get_builtin_timezone(name.c_str()))
          return Zone{Zone::Named, tz};
      }
      from = tzid.find('/', from + 1);
    }
    // The file's own VTIMEZONE is looked up by the full TZID, and only after every system name has
    // failed.
    if (icaltimezone* tz = icalcomponent_get_timezone(calendar_, tzid.c_str()))
      return Zone{Zone::Named, tz};
    return std::nullopt;
  }

 private:
  icalcomponent* calendar_;
  std::string local_;
  icaltimezone* localTz_ = nullptr;
};

// Seconds since 1970 for a time of a zone; a wall time counts as if it
// were UTC, which keeps its fields.
long long instant(const icaltimetype& t, const Zone& z) {
  // Only a Named time goes through zone rules. A Wall result is no real moment, so local must get
  // the same Zone kind to turn it back into the right fields.
  if (z.kind == Zone::Named) return icaltime_as_timet_with_zone(t, z.tz);
  return wallSeconds(t);
}

// Whether the wall time exists in its zone (the clocks put forward skip it).
bool inGap(const icaltimetype& t, const Zone& z) {
  if (z.kind == Zone::Utc || !z.tz || t.is_date) return false;
  // A round trip shows the gap: no instant displays a skipped time, so 02:30 in the skipped hour
  // comes back with other fields.
  icaltimetype back = icaltime_from_timet_with_zone(
      static_cast<time_t>(icaltime_as_timet_with_zone(t, z.tz)), 0, z.tz);
  return back.year != t.year || back.month != t.month || back.day != t.day || back.hour != t.hour ||
         back.minute != t.minute;
}

// A wall time the clocks skip, read as iCalendar says: with the offset in
// force before the change (02:30 becomes 03:30).
long long gapInstant(const icaltimetype& t, icaltimezone* tz) {
  // Takes the offset from the same clock time one day earlier. For 02:30 in Berlin on 31 March
  // 2024, the day before gives 3600 seconds, so the instant is 01:30 UTC, which the clocks show as
  // 03:30.
  icaltimetype before = t;
  icaltime_adjust(&before, -1, 0, 0, 0);
  long long offset = wallSeconds(before) - icaltime_as_timet_with_zone(before, tz);
  return wallSeconds(t) - offset;
}

// The local wall time of an instant.
void local(long long seconds, const Zone& z, Minutes& minutes, int& second) {
  if (z.kind == Zone::Wall) {
    // The fields were kept as they stood, so splitting is enough; floorDiv keeps the second in
    // 0..59 before 1970 too.
    minutes = floorDiv(seconds, 60);
    second = static_cast<int>(seconds - minutes * 60);
    return;
  }
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // This converts to the zone of the running process, not to the localZone given to readCalendar.
  // The two must name the same zone, or converted times and Wall times would not fit together.
  localtime_r(&t, &tm);
  minutes = daysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) * 1440 + tm.tm_hour * 60 +
            tm.tm_min;
  second = tm.tm_sec;
}

// Weeks and days count as fixed lengths of 604800 and 86400 seconds, whatever the clocks do in
// between.
long long durationSeconds(const icaldurationtype& d) {
  long long s = d.weeks * 604800LL + d.days * 86400LL + d.hours * 3600LL + d.minutes * 60LL +
                static_cast<long long>(d.seconds);
  return d.is_neg ? -s : s;
}

std::string orEmpty(const char* s) { return s ? s : ""; }

// libical keeps the position of such a walk in the component itself, so get must not start another
// property walk over c.
template <typename Get>
void eachProperty(icalcomponent* c, icalproperty_kind kind, Get get) {
  for (icalproperty* p = icalcomponent_get_first_property(c, kind); p;
       p = icalcomponent_get_next_property(c, kind))
    get(p);
}

// ---- one event ----

class EventReader {
 public:
  // The references must outlive the reader. stepsLeft is counted down in the caller's variable,
  // which is how one budget spans the events of a file.
  EventReader(Zones& zones, long long horizonDays, const std::set<long long>& replaced,
              long& stepsLeft)
      : zones_(zones), horizonDays_(horizonDays), replaced_(replaced), stepsLeft_(stepsLeft) {}

  // Fills e in stages: the start and its zone, the length, the candidate starts from DTSTART,
  // RDATE and RRULE, then the filter that places them. A start or length that cannot be used ends
  // the reading early, with the reason in e.lost and no occurrences.
  void read(icalcomponent* c, Event& e) {
    e.uid = orEmpty(icalcomponent_get_uid(c));
    e.summary = orEmpty(icalcomponent_get_summary(c));
    e.description = orEmpty(icalcomponent_get_description(c));
    e.location = orEmpty(icalcomponent_get_location(c));
    icalproperty* sp = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    if (!sp) return e.lost.push_back("it has no DTSTART");
    icaltimetype start = icalproperty_get_dtstart(sp);
    if (icaltime_is_null_time(start)) return e.lost.push_back("its DTSTART holds no date");
    if (!exists(start))
      return e.lost.push_back("its DTSTART " + show(start) + " is no day of the calendar");
    std::string tzid;
    std::optional<Zone> zone = zones_.of(sp, start, tzid);
    if (!zone)
      return e.lost.push_back("its time zone \"" + tzid +
                              "\" is neither described in the file nor known to this system");
    e.allDay = start.is_date;

    long long length = 0;  // seconds, or days for an all-day event
    if (!readLength(c, start, *zone, e, length)) return;

    // DTSTART is itself an occurrence. A rule usually yields it again, and the seen set below
    // drops the repeat.
    std::vector<std::pair<icaltimetype, Zone>> starts{{start, *zone}};
    std::set<long long> exInstants, exDays;
    eachProperty(c, ICAL_EXDATE_PROPERTY, [&](icalproperty* p) {
      icaltimetype t = icalproperty_get_exdate(p);
      std::string name;
      std::optional<Zone> z = zones_.of(p, t, name);
      if (icaltime_is_null_time(t) || !exists(t)) {
        e.lost.push_back("an EXDATE holds no day (" + show(t) + ")");
      } else if (t.is_date) {
        // A date-only EXDATE removes every occurrence on that day as its own zone writes it,
        // whatever the time; one with a time removes only the equal instant.
        exDays.insert(daysFromCivil(t.year, t.month, t.day));
      } else {
        exInstants.insert(instant(t, z ? *z : *zone));
      }
    });
    eachProperty(c, ICAL_RDATE_PROPERTY, [&](icalproperty* p) {
      icaldatetimeperiodtype r = icalproperty_get_rdate(p);
      // For an RDATE given as a period only the start is used; the occurrence takes the event's
      // common length.
      icaltimetype t = icaltime_is_null_time(r.time) ? r.period.start : r.time;
      std::string name;
      std::optional<Zone> z = zones_.of(p, t, name);
      if (icaltime_is_null_time(t) || !exists(t)) {
        e.lost.push_back("an RDATE holds no day (" + show(t) + ")");
      } else if (!z) {
        e.lost.push_back("the time zone \"" + name + "\" of an RDATE is not known");
      } else {
        starts.emplace_back(t, *z);
      }
    });
    long long lastDay = daysFromCivil(2099, 12, 31);
    int outside = 0;  // occurrences before 1801 or after 2099
    eachProperty(c, ICAL_RRULE_PROPERTY, [&](icalproperty* p) {
      icalrecurrencetype rule = icalproperty_get_rrule(p);
      if (rule.freq == ICAL_NO_RECURRENCE) return e.lost.push_back("its RRULE cannot be read");
      // Only an endless rule stops at the horizon. One with COUNT or UNTIL is expanded to its end,
      // within the step limits.
      bool endless = rule.count == 0 && icaltime_is_null_time(rule.until);
      e.endless = e.endless || endless;
      // An UNTIL in UTC ends the rule at that moment of the event's own zone.
      if (!endless && icaltime_is_utc(rule.until) && !start.is_date && zone->tz &&
          zone->kind != Zone::Utc) {
        // For a start in Berlin, an UNTIL of 07:00 UTC in June becomes 09:00. Clearing the zone
        // leaves a plain wall time to compare with the wall times the rule steps through.
        icaltimetype until = icaltime_from_timet_with_zone(
            static_cast<time_t>(wallSeconds(rule.until)), 0, zone->tz);
        until.zone = nullptr;
        rule.until = until;
      }
      icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
      if (!it) return e.lost.push_back("its RRULE cannot be expanded");
      long steps = 0;
      for (icaltimetype o = icalrecur_iterator_next(it); !icaltime_is_null_time(o);
           o = icalrecur_iterator_next(it)) {
        long long day = daysFromCivil(o.year, o.month, o.day);
        // Comes before the counters, so the step that passes the end of an endless rule costs
        // nothing and is not reported.
        if (endless && day > std::min(lastDay, horizonDays_)) break;
        if (++steps > kMostIterations) {
          e.lost.push_back("its RRULE needs more than " + std::to_string(kMostIterations) +
                           " steps; those from " + show(o) + " on are not placed");
          break;
        }
        // Once the budget is spent it stays below zero, so each later rule stops at its first step
        // within range and says so in its own event.
        if (--stepsLeft_ < 0) {
          e.lost.push_back("the rules of the file need more than " +
                           std::to_string(kMostStepsInFile) + " steps in all; those of this " +
                           "event from " + show(o) + " on are not placed");
          break;
        }
        if (day > lastDay)
          ++outside;  // counted, to be told
        else
          starts.emplace_back(o, *zone);
      }
      // The breaks above all lead here, so the iterator is freed on every way out of the loop.
      icalrecur_iterator_free(it);
    });

    long long span = e.allDay ? length : 1;
    // Long all-day events may repeat less often, as each occurrence fills many days: 366 days
    // allow 200000 / 366 = 546 occurrences, a single day the full 100000.
    long most = std::min<long>(kMostOccurrences, kMostDayPlacements / std::max<long long>(span, 1));
    std::set<long long> seen;
    int gaps = 0;
    for (auto& [t, z] : starts) {
      // The key is taken before any gap correction, so EXDATE and RECURRENCE-ID match the time as
      // the file writes it.
      long long key = instant(t, z);
      if (exInstants.count(key) || exDays.count(daysFromCivil(t.year, t.month, t.day))) continue;
      if (replaced_.count(key) || !seen.insert(key).second) continue;
      Occurrence o;
      if (e.allDay) {
        long long day = daysFromCivil(t.year, t.month, t.day);
        // The end is exclusive: a one-day event on day 10 runs from minute 14400 to 15840.
        o.start = day * 1440;
        o.end = (day + length) * 1440;
      } else {
        Zone in = z;
        long long at = key;
        if (inGap(t, z)) {
          ++gaps;
          in = Zone{Zone::Named, z.tz};
          // gapInstant returns a real instant, so the zone becomes Named to make local convert it;
          // as Wall, its UTC fields would be taken for local time.
          at = gapInstant(t, z.tz);
        }
        local(at, in, o.start, o.second);
        int ignored = 0;
        // The length is added in seconds before conversion. A Wall event therefore keeps its
        // length by the clock, a converted one its elapsed time. The end's seconds are dropped, as
        // Occurrence has no field for them.
        local(at + length, in, o.end, ignored);
      }
      // Only the day of the start decides. It is checked after conversion, which can move a time
      // across midnight.
      if (dateOfDays(floorDiv(o.start, 1440)) == 0) {
        ++outside;
        continue;
      }
      // Tested before adding, so exactly most occurrences are kept, and excluded or duplicate
      // starts do not use up the limit.
      if (static_cast<long>(e.occurrences.size()) == most) {
        e.lost.push_back("it gives more than " + std::to_string(most) +
                         " occurrences; those from " + show(t) + " on are not placed");
        break;
      }
      e.occurrences.push_back(o);
    }
    // The starts were gathered by source, RDATEs ahead of the rule's dates, and so are not in
    // order of time.
    std::sort(e.occurrences.begin(), e.occurrences.end(),
              [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    if (outside > 0)
      e.lost.push_back(std::to_string(outside) +
                       (outside == 1 ? " occurrence lies" : " occurrences lie") +
                       " outside 1801 to 2099");
    if (gaps > 0)
      e.told.push_back("its start " + show(start) + (gaps > 1 ? " and others" : "") +
                       " does not exist in its zone (the clocks were put forward); read with "
                       "the offset before the change, an hour later by the clocks");
  }

 private:
  // The length of each occurrence: seconds, or whole days for an all-day
  // event. False when the event cannot be placed.
  bool readLength(icalcomponent* c, const icaltimetype& start, const Zone& zone, Event& e,
                  long long& length) {
    // With neither DTEND nor DURATION this stays 0: a timed event then has no length and an
    // all-day event gets one day below.
    long long seconds = 0;
    bool given = false;
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
      icaltimetype end = icalproperty_get_dtend(p);
      if (icaltime_is_null_time(end) || !exists(end)) {
        e.lost.push_back("its DTEND " + show(end) + " is no day of the calendar");
        return false;
      }
      std::string tzid;
      std::optional<Zone> z = zones_.of(p, end, tzid);
      if (!z) {
        e.lost.push_back("the time zone \"" + tzid + "\" of its end is not known");
        return false;
      }
      // Start and end may name different zones, so each is converted by its own before
      // subtracting.
      seconds = instant(end, *z) - instant(start, zone);
      given = true;
    } else if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
      seconds = durationSeconds(icalproperty_get_duration(p));
      given = true;
    }
    if (seconds > kLongest || seconds < -kLongest) {
      e.lost.push_back("it lasts longer than the calendar's 300 years");
      return false;
    }
    // An all-day event also lands here when its given end leaves less than a day, as with DTEND
    // equal to DTSTART. The 0 set here becomes one day further down.
    if (seconds < 0 || (given && e.allDay && seconds < 86400)) {
      e.told.push_back(std::string("its end lies before its start; placed on its start ") +
                       (e.allDay ? "day" : "time") + " alone");
      seconds = 0;
    }
    if (!e.allDay) {
      length = std::min<long long>(seconds, kLongestSpan * 86400LL);
      if (length < seconds)
        e.lost.push_back("it lasts more than " + std::to_string(kLongestSpan) +
                         " days; it is placed on its first " + std::to_string(kLongestSpan));
      return true;
    }
    // Part days round up and the least is one day: 90000 seconds give (90000 + 86399) / 86400 = 2
    // days, and 0 gives 1.
    length = std::max<long long>(1, (seconds + 86399) / 86400);
    if (length > kLongestSpan) {
      e.lost.push_back("it spans " + std::to_string(length) + " days; only its first " +
                       std::to_string(kLongestSpan) + " are placed");
      length = kLongestSpan;
    }
    return true;
  }

  Zones& zones_;
  long long horizonDays_;
  const std::set<long long>& replaced_;
  long& stepsLeft_;
};

// Lines libical could not read. A value it cannot read (a date "2026070")
// makes the file no iCalendar we can take; a property it does not know
// plays no part and is listed.
void collectUnread(icalcomponent* c, int line, std::vector<std::string>& unread) {
  // libical leaves a property of this kind where it failed to parse something. A value error
  // throws and so refuses the whole file; other errors are listed and reading goes on.
  eachProperty(c, ICAL_XLICERROR_PROPERTY, [&](icalproperty* p) {
    std::string message = orEmpty(icalproperty_get_xlicerror(p));
    // Shortens libical's wording; 27 is the length of the phrase searched for.
    if (auto cut = message.find(". Removing entire property:"); cut != std::string::npos)
      message.replace(cut, 27, ":");
    icalparameter* type = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
    if (type && icalparameter_get_xlicerrortype(type) == ICAL_XLICERRORTYPE_VALUEPARSEERROR)
      throw ToolError(
          (line > 0 ? "the " + std::string(icalcomponent_kind_to_string(icalcomponent_isa(c))) +
                          " of " + at(line) + ": "
                    : std::string()) +
          message + "; nothing was written.");
    unread.push_back(line > 0 ? at(line) + " and after: " + message : message);
  });
}

// Nested components are reported under the line of the outer one. The recursion is shallow because
// scanLines has already limited the nesting.
void collectUnreadBelow(icalcomponent* c, int line, std::vector<std::string>& unread) {
  collectUnread(c, line, unread);
  for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
       k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
    collectUnreadBelow(k, line, unread);
}

// Freeing the root frees the whole tree, so component pointers taken from it are valid only while
// readCalendar holds the root.
struct Free {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

}  // namespace

Calendar readCalendar(std::string_view text, long horizon, const std::string& localZone) {
  Lines lines = scanLines(text);
  // By this setting libical reports errors through its return values and error properties instead
  // of aborting the program on bad input.
  icalerror_set_errors_are_fatal(0);
  // A string_view need not end in NUL, which the parser requires.
  std::string copy(text);
  std::unique_ptr<icalcomponent, Free> root(icalparser_parse_string(copy.c_str()));
  icalerror_clear_errno();
  if (!root) throw ToolError("the input holds no VCALENDAR libical can read.");
  std::vector<icalcomponent*> calendars;
  // With one calendar in the text libical returns that calendar; with several it wraps them in a
  // root component whose children they are.
  if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
    calendars.push_back(root.get());
  } else {
    for (icalcomponent* k = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
         k; k = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
      calendars.push_back(k);
  }

  Calendar out;
  long long horizonDays = daysFromCivil(yearOf(horizon), monthOf(horizon), dayOf(horizon));
  // These counters are not reset per calendar, because scanLines lists the components of all
  // calendars in one sequence.
  std::size_t eventNo = 0, otherNo = 0;
  long stepsLeft = kMostStepsInFile;
  for (icalcomponent* cal : calendars) {
    collectUnread(cal, 0, out.unread);
    Zones zones(cal, localZone);
    // Occurrences that an event of their own (RECURRENCE-ID) replaces.
    std::map<std::string, std::set<long long>> replaced;
    // This walk must finish before the first event is read, since a replacing event may stand
    // before or after the one it belongs to. Both are matched by UID.
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
      icalproperty* p = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
      if (!p) continue;
      icaltimetype t = icalproperty_get_recurrenceid(p);
      std::string tzid;
      std::optional<Zone> z = zones.of(p, t, tzid);
      if (!icaltime_is_null_time(t) && z)
        replaced[orEmpty(icalcomponent_get_uid(c))].insert(instant(t, *z));
    }
    // Static because EventReader keeps a reference to the set it is given.
    static const std::set<long long> none;
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
      icalcomponent_kind kind = icalcomponent_isa(c);
      if (kind == ICAL_VEVENT_COMPONENT) {
        Event e;
        e.line = eventNo < lines.events.size() ? lines.events[eventNo] : 0;
        ++eventNo;
        collectUnreadBelow(c, e.line, out.unread);
        // A replacing event gets the empty set. Otherwise one that keeps its original time would
        // match its own RECURRENCE-ID and be left out.
        bool override = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        auto r = replaced.find(orEmpty(icalcomponent_get_uid(c)));
        EventReader(zones, horizonDays, override || r == replaced.end() ? none : r->second,
                    stepsLeft)
            .read(c, e);
        out.events.push_back(std::move(e));
      } else if (kind != ICAL_VTODO_COMPONENT && kind != ICAL_VJOURNAL_COMPONENT) {
        collectUnreadBelow(c, 0, out.unread);  // time zones and what else the calendar holds
      } else {
        // others also holds time zones and the like, so entries of other names are skipped until
        // the kind fits. The position only moves forward, which relies on both lists being in file
        // order.
        while (otherNo < lines.others.size() &&
               lines.others[otherNo].first != icalcomponent_kind_to_string(kind))
          ++otherNo;
        int line = otherNo < lines.others.size() ? lines.others[otherNo++].second : 0;
        out.notEvents.push_back(at(line) + ": a " +
                                (kind == ICAL_VTODO_COMPONENT ? "to-do" : "journal entry") + " \"" +
                                orEmpty(icalcomponent_get_summary(c)) + "\"");
      }
    }
  }
  return out;
}

}  // namespace quarv::adm::ical
