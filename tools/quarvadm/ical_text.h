// iCalendar content lines (RFC 5545, section 3.1): folding at 75 octets,
// the escapes of TEXT values, and the reading of a file into properties.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quarv::adm::ical {

// A TEXT value with \\ \; \, and \n escaped.
std::string escapeText(std::string_view text);
std::string unescapeText(std::string_view value);

// One content line, folded (CR LF and a blank before every 75 octets,
// never inside a UTF-8 character), with its CR LF.
std::string contentLine(std::string_view line);

struct Property {
  std::string name;                           // in capitals
  std::map<std::string, std::string> params;  // names in capitals, values unquoted
  std::string value;
  int line = 0;  // where it starts in the file
};

// The unfolded properties of a file (without its byte order mark, which
// readAllStdin takes off) in order; ToolError naming the line for text
// that is not UTF-8 or a line that is no content line.
std::vector<Property> readContentLines(std::string_view text);

}  // namespace quarv::adm::ical
