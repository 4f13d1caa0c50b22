// The local time zone for iCalendar: its name, its VTIMEZONE, and wall
// times of other zones turned into local wall times, from the system's
// time zone data (tzfile(5), under $TZDIR or /usr/share/zoneinfo).
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace quarv::adm::ical {

struct WallTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The wall time as the C library's broken-down time (tm_isdst 0), and
// back.
std::tm toTm(const WallTime& w);
WallTime wallTimeOf(const std::tm& tm);

// The name of the local zone ("Europe/Berlin"): $TZ when it names a zone,
// else the zone /etc/localtime links to, else /etc/timezone; ToolError when
// none can be found.
std::string localZoneName();

// The VTIMEZONE component of a zone, with its CR LF lines: the standard and
// daylight-saving rules that the zone's data gives for the present.
std::string vtimezone(const std::string& zone);

// A wall time of a zone ("" floating, "UTC") as the local wall time;
// nullopt when the system does not know the zone.
std::optional<WallTime> toLocal(const WallTime& t, const std::string& zone,
                                const std::string& local);

}  // namespace quarv::adm::ical
