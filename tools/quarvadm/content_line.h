// Content lines as iCalendar (RFC 5545, section 3.1) and vCard (RFC 6350,
// section 3.2) both write them: TEXT values with their escapes, and long
// lines folded.
#pragma once

#include <string>
#include <string_view>

namespace quarv::adm {

// A TEXT value with \\ \; \, and \n escaped; a CR is left out.
std::string escapeText(std::string_view text);

// One content line, folded (CR LF and a blank before every 75 octets,
// never inside a UTF-8 character), with its CR LF.
std::string contentLine(std::string_view line);

}  // namespace quarv::adm
