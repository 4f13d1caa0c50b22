// import APPTS --ical (ical.h).
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/appts.h"
#include "formats/content_line.h"
#include "formats/cp437.h"
#include "formats/ical.h"
#include "formats/ical_text.h"
#include "formats/ical_zone.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "support/stdio_text.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {
namespace {

using ical::Property;
using ical::WallTime;

constexpr int kTimeSlots = 48, kMorningSlots = 24, kSlotWidth = 40;
constexpr int kNotesLines = 18, kNotesWidth = 70;

// A DATE or DATE-TIME value with its zone.
struct When {
  WallTime at;
  bool date = false;  // VALUE=DATE: a whole day
  std::string zone;   // "" floating, "UTC", or a TZID
};

ToolError badValue(const Property& p) {
  return ToolError("line " + std::to_string(p.line) + ": " + p.name + " holds no date or time (" +
                   p.value + ").");
}

int digits(const std::string& s, std::size_t at, std::size_t n, bool& ok) {
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) {
      ok = false;
      return 0;
    }
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

When parseWhen(const Property& p) {
  When w;
  const std::string& v = p.value;
  bool ok = true;
  w.at.year = digits(v, 0, 4, ok);
  w.at.month = digits(v, 4, 2, ok);
  w.at.day = digits(v, 6, 2, ok);
  auto type = p.params.find("VALUE");
  w.date = v.size() == 8 || (type != p.params.end() && type->second == "DATE");
  if (w.date) {
    if (v.size() != 8) ok = false;
  } else {
    if (v.size() < 15 || v[8] != 'T') ok = false;
    w.at.hour = digits(v, 9, 2, ok);
    w.at.minute = digits(v, 11, 2, ok);
    w.at.second = digits(v, 13, 2, ok);
    if (v.size() == 16 && v[15] == 'Z') {
      w.zone = "UTC";
    } else if (v.size() != 15) {
      ok = false;
    } else if (auto z = p.params.find("TZID"); z != p.params.end()) {
      w.zone = z->second;
      if (!w.zone.empty() && w.zone.front() == '/') w.zone.erase(0, 1);  // a global zone name
    }
  }
  if (!ok || w.at.month < 1 || w.at.month > 12 || w.at.day < 1 || w.at.day > 31 || w.at.hour > 23 ||
      w.at.minute > 59 || w.at.second > 60)
    throw badValue(p);
  return w;
}

// "PT30M", "P1D", "PT1H30M", "P1W": seconds; negative durations are refused.
long parseDuration(const Property& p) {
  const std::string& v = p.value;
  std::size_t i = 0;
  if (i < v.size() && v[i] == '+') ++i;
  if (i >= v.size() || v[i] != 'P') throw badValue(p);
  ++i;
  long total = 0;
  bool time = false, any = false;
  while (i < v.size()) {
    if (v[i] == 'T') {
      time = true;
      ++i;
      continue;
    }
    long n = 0;
    std::size_t from = i;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])))
      n = n * 10 + (v[i++] - '0');
    if (i == from || i >= v.size() || n > 100000000) throw badValue(p);
    char unit = v[i++];
    long scale = unit == 'W' && !time   ? 604800
                 : unit == 'D' && !time ? 86400
                 : unit == 'H' && time  ? 3600
                 : unit == 'M' && time  ? 60
                 : unit == 'S' && time  ? 1
                                        : 0;
    if (scale == 0) throw badValue(p);
    total += n * scale;
    any = true;
  }
  if (!any) throw badValue(p);
  return total;
}

struct Event {
  int line = 0;
  std::optional<Property> start, end, duration, summary, description;
  bool repeats = false;
};

// The VEVENTs of the file, whatever they are nested in; the file must be
// one VCALENDAR with its BEGINs and ENDs in pairs.
std::vector<Event> readEvents(const std::string& text) {
  std::vector<Property> props = ical::readContentLines(text);
  std::vector<Event> events;
  std::vector<std::string> open;
  bool calendar = false;
  for (const Property& p : props) {
    std::string value = upperAscii(p.value);
    if (p.name == "BEGIN") {
      if (open.empty() && value != "VCALENDAR")
        throw ToolError("line " + std::to_string(p.line) + ": the file is no VCALENDAR.");
      if (value == "VCALENDAR") calendar = true;
      open.push_back(value);
      if (value == "VEVENT") events.push_back(Event{.line = p.line});
      continue;
    }
    if (p.name == "END") {
      if (open.empty() || open.back() != value)
        throw ToolError("line " + std::to_string(p.line) + ": END:" + p.value + " closes nothing.");
      open.pop_back();
      continue;
    }
    if (open.empty())
      throw ToolError("line " + std::to_string(p.line) + ": outside the VCALENDAR.");
    if (open.back() != "VEVENT") continue;  // time zones, alarms, the calendar's own lines
    Event& e = events.back();
    if (p.name == "DTSTART") e.start = p;
    if (p.name == "DTEND") e.end = p;
    if (p.name == "DURATION") e.duration = p;
    if (p.name == "SUMMARY") e.summary = p;
    if (p.name == "DESCRIPTION") e.description = p;
    if (p.name == "RRULE" || p.name == "RDATE") e.repeats = true;
  }
  if (!calendar) throw ToolError("the input holds no VCALENDAR.");
  if (!open.empty()) throw ToolError("the input ends inside " + open.back() + ".");
  return events;
}

// Minutes from the midnight that starts `day` to `t` (negative before it).
long minutesFrom(const WallTime& day, const WallTime& t) {
  auto days = [](const WallTime& w) {
    std::tm tm = ical::toTm({w.year, w.month, w.day});
    return static_cast<long>(timegm(&tm) / 86400);
  };
  return (days(t) - days(day)) * 1440 + t.hour * 60 + t.minute;
}

WallTime plusSeconds(const WallTime& w, long seconds) {
  std::tm tm = ical::toTm(w);
  std::time_t t = timegm(&tm) + seconds;
  gmtime_r(&t, &tm);
  return ical::wallTimeOf(tm);
}

std::string show(const WallTime& w, bool date) {
  char buf[32];
  if (date) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", w.year, w.month, w.day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", w.year, w.month, w.day, w.hour,
                  w.minute);
  }
  return buf;
}

// The notes text in the memo's rows: each line wrapped at a blank where it
// can be; nullopt when it needs more rows than the memo has.
std::optional<std::string> notesRows(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (std::string line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    while (static_cast<int>(line.size()) > kNotesWidth) {
      std::size_t cut = line.rfind(' ', kNotesWidth);
      if (cut == std::string::npos || cut == 0) cut = kNotesWidth;
      rows.push_back(line.substr(0, cut));
      line = line.substr(cut);
      while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    }
    rows.push_back(line);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  if (static_cast<int>(rows.size()) > kNotesLines) return std::nullopt;
  std::string memo;
  for (auto& r : rows) memo += r + std::string(kNotesWidth - r.size(), ' ');
  return memo;
}

struct Day {
  AppRecord rec;
  bool existed = false;
  bool changed = false;
};

class Placer {
 public:
  explicit Placer(std::string local) : local_(std::move(local)) {}

  // Empty when placed; otherwise why not.
  std::string place(const Event& e) {
    note_.clear();
    if (!e.start) return "it has no DTSTART";
    When start = parseWhen(*e.start);
    where_ = show(start.at, start.date);
    if (e.repeats) return "it repeats (RRULE or RDATE); only single events are placed";
    if (start.date) return placeNotes(e, start);
    std::optional<WallTime> local = ical::toLocal(start.at, start.zone, local_);
    if (!local) return "its time zone " + start.zone + " is not known to this system";
    where_ = show(*local, false);
    const WallTime& s = *local;
    if (s.year < 1801 || s.year > 2099) return "its day lies outside 1801 to 2099";
    if (s.minute % 30 != 0 || s.second != 0) return "it does not start on a half hour";
    long startMin = s.hour * 60 + s.minute, endMin = startMin;
    if (e.end) {
      When end = parseWhen(*e.end);
      std::optional<WallTime> endLocal =
          end.date ? std::optional<WallTime>(end.at) : ical::toLocal(end.at, end.zone, local_);
      if (!endLocal) return "the time zone of its end, " + end.zone + ", is not known here";
      endMin = minutesFrom(s, *endLocal) + (endLocal->second > 0 ? 1 : 0);
    } else if (e.duration) {
      endMin = minutesFrom(s, plusSeconds(s, parseDuration(*e.duration)));
    }
    if (endMin < startMin) return "it ends before it starts";
    if (endMin > 1440) return "it runs past midnight";
    int first = static_cast<int>(startMin / 30) + 1;
    int count = std::max(1, static_cast<int>((endMin - startMin + 29) / 30));
    std::string bad;
    std::string summary = e.summary ? ical::unescapeText(e.summary->value) : "";
    for (char& c : summary)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!summary.empty() && summary.back() == ' ') summary.pop_back();
    if (summary.empty()) return "it has no SUMMARY to put into the slot";
    std::optional<std::string> text = toCp437(summary, &bad);
    if (!text) return "its SUMMARY holds " + bad;
    if (static_cast<int>(text->size()) > kSlotWidth) {
      text->resize(kSlotWidth);
      note_ = "its SUMMARY was cut to 40 characters";
    }
    Day& d = day(dateNumber(s.month, s.day, s.year));
    for (int k = first; k < first + count; ++k) {
      if (!d.rec.APPOINTMENT[k - 1].blank()) return "its slot " + slotName(k) + " is taken";
    }
    for (int k = first; k < first + count; ++k) d.rec.APPOINTMENT[k - 1] = *text;
    d.changed = true;
    ++slots_;
    return "";
  }

  const std::string& where() const { return where_; }
  const std::string& note() const { return note_; }
  std::map<long, Day>& days() { return days_; }

 private:
  std::string placeNotes(const Event& e, const When& start) {
    const WallTime& s = start.at;
    if (s.year < 1801 || s.year > 2099) return "its day lies outside 1801 to 2099";
    if (e.end) {
      When end = parseWhen(*e.end);
      if (minutesFrom(s, end.at) > 1440) return "it spans more than one day";
    } else if (e.duration && parseDuration(*e.duration) > 86400) {
      return "it spans more than one day";
    }
    const std::optional<Property>& from = e.description ? e.description : e.summary;
    std::string text = from ? ical::unescapeText(from->value) : "";
    std::string bad;
    std::optional<std::vector<std::string>> lines = toCp437Lines(text, &bad);
    if (!lines)
      return "its " + std::string(e.description ? "DESCRIPTION" : "SUMMARY") + " holds " + bad;
    std::optional<std::string> memo = notesRows(*lines);
    if (!memo) return "its text needs more than the notes' 18 lines of 70 characters";
    if (memo->find_first_not_of(' ') == std::string::npos) return "it has no text for the notes";
    Day& d = day(dateNumber(s.month, s.day, s.year));
    if (!d.rec.COMMENTS.blank()) return "the day has notes already";
    d.rec.COMMENTS = *memo;
    d.changed = true;
    return "";
  }

  static std::string slotName(int k) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", (k - 1) / 2, (k - 1) % 2 * 30);
    return buf;
  }

  // The day as the file holds it, read once.
  Day& day(long date) {
    auto it = days_.find(date);
    if (it != days_.end()) return it->second;
    Day d;
    APPTS.clearBuffer();
    APP.DATE = static_cast<std::int32_t>(date);
    APPTS.GET(APPTS.DATE_KEY);
    if (ERRORCODE() == 0) {
      d.existed = true;
      d.rec = APP;
    } else if (ERRORCODE() == err::RecordNotFound) {
      APPTS.clearBuffer();
      APP.DATE = static_cast<std::int32_t>(date);
      d.rec = APP;
    } else {
      check(fileNamed("APPTS"), "GET");
    }
    return days_.emplace(date, d).first->second;
  }

  std::string local_;
  std::map<long, Day> days_;
  std::string where_, note_;
  int slots_ = 0;
};

}  // namespace

void importIcal(const std::string& name) {
  requireAppts(name);
  std::vector<Event> events = readEvents(readAllStdin());
  std::string local = ical::localZoneName();
  DataFile& f = fileNamed("APPTS");
  loadOwnerPasswords();
  openFile(f, IfMissing::Create);

  Placer placer(local);
  int placed = 0, left = 0;
  std::string report;
  for (const Event& e : events) {
    std::string why = placer.place(e);
    std::string what =
        e.summary ? "\"" + ical::unescapeText(e.summary->value) + "\"" : "(no SUMMARY)";
    std::string who = placer.where() + " " + what + " (line " + std::to_string(e.line) + ")";
    if (why.empty()) {
      ++placed;
      if (!placer.note().empty()) report += "shortened: " + who + ": " + placer.note() + "\n";
    } else {
      ++left;
      report += "not placed: " + who + ": " + why + "\n";
    }
  }

  int days = 0;
  {
    Batch batch(f);
    for (auto& [date, d] : placer.days()) {
      if (!d.changed) continue;
      ++days;
      d.rec.AM = d.rec.PM = 0;
      for (int k = 1; k <= kTimeSlots; ++k) {
        if (!d.rec.APPOINTMENT[k - 1].blank()) ++(k <= kMorningSlots ? d.rec.AM : d.rec.PM);
      }
      if (d.existed) {
        APPTS.clearBuffer();
        APP.DATE = static_cast<std::int32_t>(date);
        APPTS.GET(APPTS.DATE_KEY);
        check(f, "GET");
        APP = d.rec;
        APPTS.PUT();
        check(f, "PUT");
      } else {
        APP = d.rec;
        APPTS.ADD();
        check(f, "ADD");
      }
    }
    batch.commit();
  }
  std::fputs(report.c_str(), stdout);
  std::printf("%d of %zu events placed, %d days written.\n", placed, events.size(), days);
  if (left > 0)
    throw ToolError(std::to_string(left) + " events were not placed (listed above); the others " +
                    "are written.");
}

}  // namespace quarv::adm
