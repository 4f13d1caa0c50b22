/*
 * Finds the name of the local time zone and writes a system zone as a VTIMEZONE. vtimezone takes
 * the POSIX rule from the end of the zone file and reads it from left to right with small parsers
 * that share one index, each moving it past what it has read. Offsets are held as seconds east of
 * UTC throughout. The result describes the zone's present rule, set out from 1970, and not its
 * earlier changes. Names are checked by knownZone before they are used as paths.
 */
#include "formats/ical_zone.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "formats/content_line.h"
#include "support/tool_error.h"

namespace quarv::adm::ical {
namespace {

std::filesystem::path zoneDir() {
  // An empty TZDIR counts as unset.
  const char* d = std::getenv("TZDIR");
  return d && *d ? d : "/usr/share/zoneinfo";
}

// A zone name that is a file under the zone directory and nothing else:
// letters, digits, "_", "-", "+" and "/" between parts, no "." or ".." part.
bool knownZone(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::string part;
  // The added "/" closes the last part, so it goes through the same test as the others.
  for (char c : name + "/") {
    if (c == '/') {
      if (part.empty() || part == "." || part == "..") return false;
      part.clear();
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+') {
      part += c;
    } else {
      return false;
    }
  }
  std::error_code ec;
  // With ec a missing file or directory gives false instead of an exception.
  return std::filesystem::is_regular_file(zoneDir() / name, ec);
}

// A file that cannot be opened gives an empty string, which footer and localZoneName both reject.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The POSIX TZ rule at the end of a version 2 or later zone file.
std::string footer(const std::string& zone) {
  std::string data = readFile(zoneDir() / zone);
  // The fifth byte is the version; version 1 files have no closing rule.
  if (!data.starts_with("TZif") || data.size() < 5 || data[4] < '2' || data.back() != '\n')
    throw ToolError("the time zone data of " + zone + " holds no rule for the present.");
  // The rule stands between the last two newlines, so the search starts just before the final one.
  // An empty rule comes back as an empty string, which vtimezone refuses at parseName.
  std::size_t start = data.rfind('\n', data.size() - 2);
  return data.substr(start + 1, data.size() - start - 2);
}

// Seconds east of UTC from a POSIX offset ("-1", "5:30", "+3"), which
// counts west.
bool parseOffset(const std::string& s, std::size_t& i, int& east) {
  int sign = 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  int parts[3] = {0, 0, 0}, n = 0;
  // Reads hours, then minutes and seconds if a ":" follows; a ":" without a digit behind it fails.
  while (n < 3) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    int v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
      v = v * 10 + (s[i++] - '0');
    parts[n++] = v;
    if (i < s.size() && s[i] == ':') {
      ++i;
      continue;
    }
    break;
  }
  // The sign turns here: "-1" gives 3600 and "5:30" gives -19800.
  east = -sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return true;
}

bool parseName(const std::string& s, std::size_t& i, std::string& name) {
  // The quoted form may hold digits and signs: "<+03>-3" gives the name "+03" and leaves the index
  // at "-3".
  if (i < s.size() && s[i] == '<') {
    std::size_t close = s.find('>', i);
    if (close == std::string::npos) return false;
    name = s.substr(i + 1, close - i - 1);
    i = close + 1;
    return true;
  }
  std::size_t from = i;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  name = s.substr(from, i - from);
  return name.size() >= 3;
}

// ",Mm.w.d[/time]": month, week (5 = last), weekday (0 Sunday), seconds.
struct Change {
  int month = 0, week = 0, weekday = 0, seconds = 7200;
};

// Accepts only the "M" form; POSIX rules that count days of the year return false. Without a
// "/time" the preset 7200 stands, which is 02:00.
bool parseChange(const std::string& s, std::size_t& i, Change& c) {
  if (i >= s.size() || s[i] != ',' || i + 1 >= s.size() || s[i + 1] != 'M') return false;
  i += 2;
  int* parts[3] = {&c.month, &c.week, &c.weekday};
  for (int n = 0; n < 3; ++n) {
    if (n > 0) {
      if (i >= s.size() || s[i] != '.') return false;
      ++i;
    }
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    int v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
      v = v * 10 + (s[i++] - '0');
    *parts[n] = v;
  }
  if (i < s.size() && s[i] == '/') {
    ++i;
    int east = 0;
    if (!parseOffset(s, i, east)) return false;
    // parseOffset turns the sign, so "/3" arrives as -10800 and is turned back to 10800.
    c.seconds = -east;  // the time counts as an offset would, unsigned
  }
  // Times below zero or from 24 hours up are refused, because firstChange writes the time as a
  // clock time of the same day.
  return c.month >= 1 && c.month <= 12 && c.week >= 1 && c.week <= 5 && c.weekday <= 6 &&
         c.seconds >= 0 && c.seconds < 86400;
}

std::string offsetText(int east) {
  char buf[16];
  int a = east < 0 ? -east : east;
  std::snprintf(buf, sizeof buf, "%c%02d%02d", east < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  return buf;
}

// The first day of 1970 on which the change falls, as DTSTART.
std::string firstChange(const Change& c) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1 January 1970 was a Thursday (4).
  int before = 0;
  for (int m = 1; m < c.month; ++m) before += kDays[m - 1];
  // For October 273 days come before, and (4 + 273) % 7 = 4, a Thursday.
  int firstWeekday = (4 + before) % 7;
  // Finds the first such weekday and adds the weeks. For the last Sunday in October ("M10.5.0")
  // that is 1 + 3 + 28 = 32, beyond the month, and the loop below brings it back to 25.
  int day = 1 + (c.weekday - firstWeekday + 7) % 7 + 7 * (c.week - 1);
  while (day > kDays[c.month - 1]) day -= 7;
  char buf[32];
  std::snprintf(buf, sizeof buf, "1970%02d%02dT%02d%02d%02d", c.month, day, c.seconds / 3600,
                c.seconds / 60 % 60, c.seconds % 60);
  return buf;
}

// Writes one STANDARD or DAYLIGHT block. The start needs no conversion: POSIX and iCalendar both
// give the time of a change by the clock in force before it. A null rule means that the offset
// holds for good.
std::string observance(const char* kind, const std::string& name, int from, int to,
                       const std::string& start, const Change* rule) {
  std::string out = contentLine(std::string("BEGIN:") + kind);
  out += contentLine("TZNAME:" + escapeText(name));
  out += contentLine("TZOFFSETFROM:" + offsetText(from));
  out += contentLine("TZOFFSETTO:" + offsetText(to));
  out += contentLine("DTSTART:" + start);
  if (rule) {
    // Week 5 means the last one, which BYDAY writes as -1, as in "-1SU".
    std::string week = rule->week == 5 ? "-1" : std::to_string(rule->week);
    static const char* kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    out += contentLine("RRULE:FREQ=YEARLY;BYMONTH=" + std::to_string(rule->month) +
                       ";BYDAY=" + week + kDays[rule->weekday]);
  }
  return out + contentLine(std::string("END:") + kind);
}

}  // namespace

bool systemZone(const std::string& name) { return knownZone(name); }

std::string localZoneName() {
  // TZ comes first, and a value that names no zone throws instead of falling through to the
  // system's setting.
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    if (knownZone(name)) return name;
    throw ToolError("TZ=" + name + " names no time zone of the system; set TZ to a zone name " +
                    "such as Europe/Berlin.");
  }
  std::error_code ec;
  // Usually a link into the zone directory, whose path after "zoneinfo/" is the name. If it is a
  // plain file, ec is set and /etc/timezone is asked.
  auto link = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec) {
    std::string s = link.string();
    if (auto at = s.find("zoneinfo/"); at != std::string::npos && knownZone(s.substr(at + 9)))
      return s.substr(at + 9);
  }
  std::string name = readFile("/etc/timezone");
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
  if (knownZone(name)) return name;
  throw ToolError("cannot tell the local time zone; set TZ to a zone name such as Europe/Berlin.");
}

// Example: "CET-1CEST,M3.5.0,M10.5.0/3" gives CET at 3600 and CEST at 7200, DAYLIGHT from
// 19700329T020000 and STANDARD from 19701025T030000.
std::string vtimezone(const std::string& zone) {
  std::string rule = footer(zone);
  auto unsupported = [&] {
    return ToolError("the time zone rule of " + zone + " (" + rule + ") cannot be written as a " +
                     "VTIMEZONE here.");
  };
  std::size_t i = 0;
  std::string stdName, dstName;
  int stdEast = 0, dstEast = 0;
  if (!parseName(rule, i, stdName) || !parseOffset(rule, i, stdEast)) throw unsupported();
  std::string out = contentLine("BEGIN:VTIMEZONE") + contentLine("TZID:" + zone);
  // A rule that ends after the first offset, such as "JST-9", has no summer time, and one block
  // with equal offsets describes it.
  if (i == rule.size()) {
    out += observance("STANDARD", stdName, stdEast, stdEast, "19700101T000000", nullptr);
  } else {
    if (!parseName(rule, i, dstName)) throw unsupported();
    // POSIX takes summer time as one hour ahead unless the rule gives an offset of its own.
    dstEast = stdEast + 3600;
    if (i < rule.size() && rule[i] != ',' && !parseOffset(rule, i, dstEast)) throw unsupported();
    Change toDst, toStd;
    // Both changes must be there and use up the whole rule; anything left over is refused, not
    // dropped.
    if (!parseChange(rule, i, toDst) || !parseChange(rule, i, toStd) || i != rule.size())
      throw unsupported();
    out += observance("DAYLIGHT", dstName, stdEast, dstEast, firstChange(toDst), &toDst);
    out += observance("STANDARD", stdName, dstEast, stdEast, firstChange(toStd), &toStd);
  }
  return out + contentLine("END:VTIMEZONE");
}

}  // namespace quarv::adm::ical
