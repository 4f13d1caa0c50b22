// import APPTS --ical (ical.h).
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/appts.h"
#include "formats/cp437.h"
#include "formats/ical.h"
#include "formats/ical_read.h"
#include "formats/ical_zone.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "support/printable.h"
#include "support/stdio_text.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {
namespace {

using ical::Minutes;

constexpr int kTimeSlots = 48, kMorningSlots = 24, kSlotWidth = 40;
constexpr int kNotesLines = 18, kNotesWidth = 70;
constexpr int kShownPerEvent = 5;  // lines of detail listed for one event
constexpr int kPurgeDays = 31;     // the calendar removes days older than this

std::string counted(long n, const std::string& one, const std::string& many = "") {
  return std::to_string(n) + " " + (n == 1 ? one : many.empty() ? one + "s" : many);
}

std::string dayText(long date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", yearOf(date), monthOf(date), dayOf(date));
  return buf;
}

std::string clockText(int minuteOfDay) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minuteOfDay / 60 % 24, minuteOfDay % 60);
  return buf;
}

std::string whenText(Minutes m) {
  // Division rounds towards zero, so a negative remainder takes one day off: minute -30 is day -1
  // at 23:30. The day arithmetic of Placer follows the same rule.
  long long days = m / 1440 - (m % 1440 < 0);
  return dayText(ical::dateOfDays(days)) + " " + clockText(static_cast<int>(m - days * 1440));
}

std::string trimmedRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The memo as rows of 70 without their trailing blanks, the empty rows at
// the end left out.
std::vector<std::string> memoRows(std::string_view memo) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < memo.size(); at += kNotesWidth)
    rows.push_back(trimmedRight(std::string(memo.substr(at, kNotesWidth))));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Lines wrapped into rows of 70, at a blank where there is one.
std::vector<std::string> wrapped(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (std::string line : lines) {
    line = trimmedRight(line);
    while (static_cast<int>(line.size()) > kNotesWidth) {
      // The search includes position 70, so a word that ends exactly at the row's edge stays
      // whole. Text with no blank in reach, or with one only at its start, is cut hard at 70.
      std::size_t cut = line.rfind(' ', kNotesWidth);
      if (cut == std::string::npos || cut == 0) cut = kNotesWidth;
      rows.push_back(trimmedRight(line.substr(0, cut)));
      line.erase(0, cut);
      line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
    }
    rows.push_back(line);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// No row may be longer than 70, or the unsigned subtraction wraps; rows from memoRows and wrapped
// keep to that.
std::string memoOf(const std::vector<std::string>& rows) {
  std::string memo;
  for (const std::string& r : rows) memo += r + std::string(kNotesWidth - r.size(), ' ');
  return memo;
}

// A working copy of one day's record. existed chooses between PUT and ADD when the days are
// written, and a day whose changed is still false is not written at all.
struct Day {
  AppRecord rec;
  bool existed = false, changed = false;
};

// The texts of one event as the data files hold them.
struct Texts {
  std::string summary;             // one line
  std::vector<std::string> notes;  // the lines an all-day event puts into the notes
  std::vector<std::string> more;   // DESCRIPTION and LOCATION of a timed event
  bool respelt = false;
};

// Makes one line in the code page, with tabs and line breaks turned into blanks. The result is
// empty when the text cannot be spelt, with bad for the message; respelt is set but never cleared,
// so it gathers over several calls.
std::optional<std::string> cp437Line(std::string utf8, bool& respelt, std::string& bad) {
  for (char& c : utf8)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  std::optional<Transliterated> t = toCp437Transliterated(utf8, &bad);
  if (!t) return std::nullopt;
  respelt = respelt || t->changed;
  return trimmedRight(t->text);
}

// Converts line by line and gives up on the first line that fails. Empty lines at the end are
// dropped, so an empty text gives an empty list.
std::optional<std::vector<std::string>> cp437Lines(const std::string& utf8, bool& respelt,
                                                   std::string& bad) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    std::size_t nl = utf8.find('\n', from);
    std::optional<std::string> line = cp437Line(utf8.substr(from, nl - from), respelt, bad);
    if (!line) return std::nullopt;
    out.push_back(*line);
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// What became of one event, for the list.
struct Outcome {
  long placed = 0;       // occurrences
  bool changed = false;  // something of the file is new on the days
  std::vector<std::string> details;
  long moreDetails = 0;
  std::vector<std::string> lost;
  // Keeps the first five details and counts the others, so an event with many occurrences does not
  // flood the list; lost is not limited.
  void detail(std::string s) {
    if (static_cast<int>(details.size()) < kShownPerEvent)
      details.push_back(std::move(s));
    else
      ++moreDetails;
  }
};

// Places events on copies of the days held in memory. Later events see what earlier ones put
// there, and no day is written until writeDays takes the map from days().
class Placer {
 public:
  // Places every occurrence of the event; false when one of them could not
  // be placed (listed in `out.lost`).
  void place(const ical::Event& e, Outcome& out) {
    std::string bad;
    Texts t;
    std::optional<std::string> summary = cp437Line(e.summary, t.respelt, bad);
    if (summary) t.summary = *summary;
    std::optional<std::vector<std::string>> description = cp437Lines(e.description, t.respelt, bad);
    std::optional<std::string> location = cp437Line(e.location, t.respelt, bad);
    if (!summary || !description || !location) {
      out.lost.push_back("its text holds " + bad + ", which no appointment can hold");
      return;
    }
    // An empty SUMMARY falls back to the description's first line, then the location, then a fixed
    // text, so there is something to put into the slot or the notes.
    if (t.summary.empty() && !description->empty()) t.summary = description->front();
    if (t.summary.empty()) t.summary = location->empty() ? "(no summary)" : *location;
    if (e.allDay) {
      // Our export gives the notes' first line as SUMMARY too; this test keeps it from appearing
      // twice when such a file comes back.
      if (!description->empty() && description->front() == t.summary) {
        t.notes = *description;
      } else {
        t.notes.push_back(t.summary);
        t.notes.insert(t.notes.end(), description->begin(), description->end());
      }
      if (!location->empty()) t.notes.push_back("Location: " + *location);
    } else {
      if (!location->empty()) t.more.push_back("Location: " + *location);
      t.more.insert(t.more.end(), description->begin(), description->end());
    }
    if (t.respelt)
      out.detail("spelt in the code page's letters: \"" + toUtf8(t.summary) + "\" for \"" +
                 e.summary + "\"");
    // fillSlot and addNotes count up only when they alter a day, so an equal counter afterwards
    // means the event brought nothing new.
    long before = changes_;
    for (const ical::Occurrence& o : e.occurrences) {
      bool ok = e.allDay ? placeAllDay(e, t, o, out) : placeTimed(e, t, o, out);
      if (ok) ++out.placed;
    }
    out.changed = changes_ != before;
  }

  std::map<long, Day>& days() { return days_; }

 private:
  bool placeAllDay(const ical::Event& e, const Texts& t, const ical::Occurrence& o, Outcome& out) {
    bool ok = true;
    // o.end is exclusive: a span of 1440 minutes takes one pass.
    for (Minutes m = o.start; m < o.end; m += 1440) {
      long date = ical::dateOfDays(m / 1440 - (m % 1440 < 0));
      if (date == 0) break;
      bool own = e.uid == icalUid(date, 0);
      if (!addNotes(date, t.notes, own)) {
        out.lost.push_back("the notes of " + dayText(date) + " are full");
        ok = false;
      }
    }
    return ok;
  }

  bool placeTimed(const ical::Event& e, const Texts& t, const ical::Occurrence& o, Outcome& out) {
    long long startDay = o.start / 1440 - (o.start % 1440 < 0);
    int minute = static_cast<int>(o.start - startDay * 1440);
    long date = ical::dateOfDays(startDay);
    int first = minute / 30;  // 0-based slot
    bool onHalfHour = minute % 30 == 0 && o.second == 0;
    std::string text = onHalfHour ? t.summary : clockText(minute) + " " + t.summary;
    // Slots count from 0 here and from 1 in the UID: 09:00 is minute 540, slot 18, and matches the
    // UID the export gave slot 19.
    bool own = e.uid == icalUid(date, first + 1);
    if (!onHalfHour)
      out.detail(dayText(date) + " " + clockText(minute) + ": in the slot " +
                 clockText(first * 30) + " as \"" + toUtf8(text) + "\"");
    std::vector<std::string> notes = t.more;
    // The time and summary go in front of the first extra line alone, as in "10:15 Short call:
    // Location: Room 2"; the lines after it follow unchanged.
    if (!notes.empty()) notes.front() = clockText(minute) + " " + t.summary + ": " + notes.front();
    if (static_cast<int>(text.size()) > kSlotWidth) {
      notes.insert(notes.begin(), clockText(minute) + " " + t.summary);
      out.detail(dayText(date) + " " + clockText(minute) +
                 ": too long for its slot; in full in "
                 "the notes");
    }
    Minutes length = o.end - o.start;
    // The slots: up to its end, on into the next day; an event of more than
    // a day has its start slot and a line in the notes of every day.
    long slots = length > 1440 ? 1 : std::max<long>(1, (minute + length + 29) / 30 - first);
    bool ok = true;
    long long day = startDay;
    int slot = first;
    for (long k = 0; k < slots; ++k, ++slot) {
      // Past the last slot the count goes on at 00:00 of the next day: 23:30 to 00:30 takes slot
      // 47 and then slot 0.
      if (slot == kTimeSlots) slot = 0, ++day;
      long d = ical::dateOfDays(day);
      if (d == 0) {
        out.lost.push_back("its end lies past 2099");
        ok = false;
        break;
      }
      std::string full;
      if (!fillSlot(d, slot, text.substr(0, kSlotWidth), own, full)) {
        out.detail(dayText(d) + " " + clockText(slot * 30) + ": its slot is full; in the notes");
        if (!addNotes(d, {clockText(slot * 30) + " " + text}, false)) {
          out.lost.push_back("the slot " + clockText(slot * 30) + " and the notes of " +
                             dayText(d) + " are full");
          ok = false;
        }
      } else if (!full.empty()) {
        out.detail(dayText(d) + " " + clockText(slot * 30) + ": shares its slot with \"" +
                   toUtf8(full) + "\"");
      }
    }
    if (length > 1440) {
      std::string line = t.summary + " (" + whenText(o.start) + " to " + whenText(o.end) + ")";
      // The last minute covered decides the day, so an event that ends at midnight leaves no line
      // on the day that begins then.
      long long lastDay = (o.end - 1) / 1440 - ((o.end - 1) % 1440 < 0);
      for (long long dd = startDay; dd <= lastDay; ++dd) {
        long d = ical::dateOfDays(dd);
        if (d == 0) break;
        if (!addNotes(d, {line}, false)) {
          out.lost.push_back("the notes of " + dayText(d) + " are full");
          ok = false;
        }
      }
      out.detail(whenText(o.start) + " to " + whenText(o.end) +
                 ": its start slot, and a line "
                 "in the notes of each day");
    }
    if (!notes.empty() && !addNotes(date, notes, false)) {
      out.lost.push_back("its description does not fit into the notes of " + dayText(date));
      ok = false;
    }
    return ok;
  }

  // Puts the text into the slot: the slot holds it afterwards, alone or
  // beside the text it had (`shared` receives that one). An event of our
  // own export for this slot replaces the text. False when both do not fit.
  bool fillSlot(long date, int slot, const std::string& text, bool own, std::string& shared) {
    Day& d = day(date);
    Text<40>& field = d.rec.APPOINTMENT[slot];
    std::string now = trimmedRight(field.str());
    if (now == text) return true;
    // A slot holding "A / B" is compared part by part, so bringing B again does not make "A / B /
    // B".
    for (std::size_t from = 0; from <= now.size();) {  // one of the texts it holds already
      std::size_t sep = now.find(" / ", from);
      if (now.substr(from, sep == std::string::npos ? std::string::npos : sep - from) == text)
        return true;
      if (sep == std::string::npos) break;
      from = sep + 3;
    }
    std::string next = now.empty() || own ? text : now + " / " + text;
    // The separator counts too: two texts of 18 letters take 39 and fit, two of 19 take 41 and do
    // not. The slot is then left as it was.
    if (static_cast<int>(next.size()) > kSlotWidth) return false;
    if (!now.empty() && !own) shared = now;
    field = next;
    d.changed = true;
    ++changes_;
    return true;
  }

  // Adds the lines to the day's notes unless they are there already; an
  // event of our own export for the day's notes replaces them. False when
  // the notes cannot take them.
  bool addNotes(long date, const std::vector<std::string>& lines, bool own) {
    Day& d = day(date);
    std::vector<std::string> add = wrapped(lines);
    if (add.empty()) return true;
    std::vector<std::string> rows =
        own ? std::vector<std::string>{} : memoRows(d.rec.COMMENTS.view());
    // Looks for the lines as one unbroken block, wrapped the same way as when they were added; the
    // same lines spread out among others do not count.
    if (std::search(rows.begin(), rows.end(), add.begin(), add.end()) != rows.end() && !own)
      return true;
    rows.insert(rows.end(), add.begin(), add.end());
    // Checked before the record is touched, so notes that would pass 18 rows stay as they were.
    if (static_cast<int>(rows.size()) > kNotesLines) return false;
    std::string memo = memoOf(rows);
    // Catches an own event whose notes are the same as before, which the search above does not
    // settle.
    if (memoRows(d.rec.COMMENTS.view()) == rows) return true;
    d.rec.COMMENTS = memo;
    d.changed = true;
    ++changes_;
    return true;
  }

  // The day as the file holds it, read once.
  Day& day(long date) {
    // APP is the buffer that GET fills, so the day is copied out of it. References returned here
    // stay valid as more days are added, because std::map does not move its elements.
    auto it = days_.find(date);
    if (it != days_.end()) return it->second;
    Day d;
    APPTS.clearBuffer();
    APP.DATE = static_cast<std::int32_t>(date);
    const Status found = APPTS.GET(APPTS.DATE_KEY);
    if (found.ok()) {
      d.existed = true;
      d.rec = APP;
    } else if (found.is(err::RecordNotFound)) {
      // The buffer is cleared again after the failed GET, so a new day starts with nothing but its
      // date.
      APPTS.clearBuffer();
      APP.DATE = static_cast<std::int32_t>(date);
      d.rec = APP;
    } else {
      check(fileNamed("APPTS"), "GET", found);
    }
    return days_.emplace(date, d).first->second;
  }

  std::map<long, Day> days_;
  long changes_ = 0;
};

// The last day of an endless rule: --until, else two years after today.
long horizonOf(const std::string& until) {
  if (until.empty()) return dateNumber(monthOf(today()), dayOf(today()), yearOf(today()) + 2);
  int y = 0, m = 0, d = 0;
  char end = 0;
  // The extra %c catches trailing text: "2030-01-01x" converts four fields instead of three and is
  // refused. The month is checked before daysInMonth is asked about it.
  if (std::sscanf(until.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &end) != 3 || m < 1 || m > 12 ||
      d < 1 || d > daysInMonth(m, y) || dateNumber(m, d, y) == 0)
    throw ToolError("--until " + until + " is no day from 1801-01-01 to 2099-12-31 (YYYY-MM-DD).");
  return dateNumber(m, d, y);
}

// Writes the changed days in date order inside one Batch. commit is reached after the last of
// them, and an error thrown on the way skips it.
void writeDays(DataFile& f, std::map<long, Day>& days, int& written) {
  Batch batch(f);
  for (auto& [date, d] : days) {
    if (!d.changed) continue;
    ++written;
    d.rec.AM = d.rec.PM = 0;
    for (int k = 1; k <= kTimeSlots; ++k) {
      // Slot 24 starts at 11:30 and is the last to count as morning; slot 25 starts at 12:00.
      if (!d.rec.APPOINTMENT[k - 1].blank()) ++(k <= kMorningSlots ? d.rec.AM : d.rec.PM);
    }
    if (d.existed) {
      APPTS.clearBuffer();
      APP.DATE = static_cast<std::int32_t>(date);
      // The record is fetched again so that PUT has it as the current one; GET overwrites the
      // buffer, so the new content must be copied in afterwards.
      check(f, "GET", APPTS.GET(APPTS.DATE_KEY));
      APP = d.rec;
      check(f, "PUT", APPTS.PUT());
    } else {
      APP = d.rec;
      check(f, "ADD", APPTS.ADD());
    }
  }
  batch.commit();
}

}  // namespace

void importIcal(const std::string& name, const std::string& until) {
  requireAppts(name);
  long horizon = horizonOf(until);
  // The input is read and parsed before the data file is opened, so a calendar that cannot be read
  // does not even create one.
  ical::Calendar cal = ical::readCalendar(readAllStdin(), horizon, ical::localZoneName());
  DataFile& f = fileNamed("APPTS");
  loadOwnerPasswords();
  openFile(f, IfMissing::Create);

  Placer placer;
  int whole = 0, partly = 0, none = 0;
  long occurrences = 0;
  std::string report;
  auto say = [&](const std::string& line) { report += printable(line) + "\n"; };
  for (const ical::Event& e : cal.events) {
    Outcome out;
    // Occurrences already lost while reading count against the event, so it cannot be reported as
    // placed whole.
    out.lost = e.lost;
    if (e.occurrences.empty() && out.lost.empty()) out.lost.push_back("it has no occurrence");
    if (!e.occurrences.empty()) placer.place(e, out);
    occurrences += out.placed;
    std::string who = "\"" + e.summary + "\" (line " + std::to_string(e.line) + ")";
    std::string how = counted(out.placed, "occurrence") + " placed";
    if (e.endless) how += ", an endless rule up to " + dayText(horizon);
    if (out.lost.empty()) {
      ++whole;
      say((out.changed ? "placed: " : "unchanged, already there: ") + who + ": " + how);
    } else if (out.placed == 0) {
      ++none;
      say("not placed: " + who + ": " + out.lost.front());
      for (std::size_t k = 1; k < out.lost.size(); ++k) say("  " + out.lost[k]);
    } else {
      ++partly;
      say("not placed whole: " + who + ": " + how);
      for (const std::string& why : out.lost) say("  " + why);
    }
    for (const std::string& told : e.told) say("  " + told);
    for (const std::string& d : out.details) say("  " + d);
    if (out.moreDetails > 0) say("  and " + std::to_string(out.moreDetails) + " more like these");
  }
  for (const std::string& other : cal.notEvents)
    say("not placed: " + other + ": the appointments hold events only");
  // Lines that could not be read are listed but do not add to the count that makes the command
  // fail.
  for (const std::string& line : cal.unread) say("not read: " + line);

  int days = 0;
  writeDays(f, placer.days(), days);
  long old = 0;
  for (auto& [date, d] : placer.days())
    if (d.changed && date < today() - kPurgeDays) ++old;

  // Printed after the days are committed, so a failed write does not leave a list of events
  // claimed as placed.
  std::fputs(report.c_str(), stdout);
  long events = static_cast<long>(cal.events.size());
  std::printf("%s of %s placed (%s), %s written.\n", std::to_string(whole).c_str(),
              counted(events, "event").c_str(), counted(occurrences, "occurrence").c_str(),
              counted(days, "day").c_str());
  if (old > 0)
    std::printf("%s more than %d days back: the calendar removes such days when it opens.\n",
                (counted(old, "day") + (old == 1 ? " lies" : " lie")).c_str(), kPurgeDays);
  // Anything left over ends in an error even though the other days are already written by now.
  int left = partly + none + static_cast<int>(cal.notEvents.size());
  if (left == 0) return;
  if (days == 0)
    throw ToolError(std::string(left == 1 ? "the entry" : "the entries") +
                    " listed above could not be placed; nothing was written.");
  throw ToolError(counted(left, "entry", "entries") + (left == 1 ? " was" : " were") +
                  " not placed whole (listed above); the rest is written.");
}

}  // namespace quarv::adm
