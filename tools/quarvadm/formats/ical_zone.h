// The local time zone for the iCalendar export: its name and its
// VTIMEZONE, from the system's time zone data (tzfile(5), under $TZDIR or /usr/share/zoneinfo).
#pragma once

#include <string>

namespace quarv::adm::ical {

// Whether the system's time zone data holds a zone of this name (a plain
// relative name: "Europe/Berlin", never "../x").
bool systemZone(const std::string& name);

// The name of the local zone ("Europe/Berlin"): $TZ when it names a zone,
// else the zone /etc/localtime links to, else /etc/timezone; ToolError when
// none can be found.
std::string localZoneName();

// The VTIMEZONE component of a zone, with its CR LF lines: the standard and
// daylight-saving rules that the zone's data gives for the present.
std::string vtimezone(const std::string& zone);

}  // namespace quarv::adm::ical
