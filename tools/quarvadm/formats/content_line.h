// Content lines as iCalendar (RFC 5545, section 3.1) and vCard (RFC 6350,
// section 3.2) both have them: TEXT values with their escapes, long lines
// folded, and the physical lines a file is read in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarv::adm {

// A TEXT value with \\ \; \, and \n escaped; a CR is left out.
std::string escapeText(std::string_view text);

// One content line, folded (CR LF and a blank before every 75 octets,
// never inside a UTF-8 character), with its CR LF.
std::string contentLine(std::string_view line);

// Names, parameter names and the components BEGIN and END name are
// case-blind: they are compared in ASCII capitals.
std::string upperAscii(std::string_view s);

// The physical lines of a text, each without its LF or CR LF (folded
// lines not yet joined).
std::vector<std::string_view> physicalLines(std::string_view text);

}  // namespace quarv::adm
