// iCalendar content lines (RFC 5545, section 3.1) read: a file into its
// properties, and TEXT values unescaped (content_line.h writes them).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quarv::adm::ical {

// A TEXT value with its escapes \\ \; \, and \n undone.
std::string unescapeText(std::string_view value);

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
