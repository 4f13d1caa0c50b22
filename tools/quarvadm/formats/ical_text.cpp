/*
 * Splits iCalendar text into logical lines and each of those into name, parameters and value.
 * readContentLines checks the encoding of each physical line, joins folded lines and passes every
 * finished one to parseLine with the number of its first line. Values stay escaped at this stage;
 * a caller that wants plain text applies unescapeText itself.
 */
#include "formats/ical_text.h"

#include "formats/content_line.h"
#include "support/tool_error.h"

namespace quarv::adm::ical {

std::string unescapeText(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    char c = value[++i];
    // Any character other than n or N stands for itself, which covers the backslash, ";" and ","
    // without naming them.
    out += c == 'n' || c == 'N' ? '\n' : c;
  }
  return out;
}

namespace {

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes must follow. 0x80 to 0xC1 and 0xF5 upwards cannot begin a
    // character and give -1.
    int more = b < 0x80                ? 0
               : b >= 0xC2 && b < 0xE0 ? 1
               : b >= 0xE0 && b < 0xF0 ? 2
               : b >= 0xF0 && b < 0xF5 ? 3
                                       : -1;
    // A sequence cut off by the end of the line fails here, before the loop reads past it.
    if (more < 0 || i + more >= s.size()) return false;
    for (int k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

// name *(";" param) ":" value, where a quoted parameter value may hold
// ";", ":" and ",".
Property parseLine(const std::string& line, int number) {
  auto fail = [&] {
    return ToolError("line " + std::to_string(number) + " is no iCalendar content line.");
  };
  Property p;
  p.line = number;
  std::size_t i = 0;
  auto nameEnd = [&](std::size_t from) {
    std::size_t j = from;
    while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '-'))
      ++j;
    return j;
  };
  std::size_t j = nameEnd(0);
  if (j == 0) throw fail();
  p.name = upperAscii(line.substr(0, j));
  i = j;
  while (i < line.size() && line[i] == ';') {
    j = nameEnd(i + 1);
    // A parameter needs a name of at least one character and a "=" right behind it.
    if (j == i + 1 || j >= line.size() || line[j] != '=') throw fail();
    std::string param = upperAscii(line.substr(i + 1, j - i - 1));
    std::string value;
    i = j + 1;
    for (;;) {  // one or more values, separated by ","
      if (i < line.size() && line[i] == '"') {
        std::size_t close = line.find('"', i + 1);
        if (close == std::string::npos) throw fail();
        // The quotes are dropped and several values are joined by ",", so "a,b",c is stored as
        // a,b,c.
        value += line.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        std::size_t end = line.find_first_of(";:,", i);
        if (end == std::string::npos) throw fail();
        value += line.substr(i, end - i);
        i = end;
      }
      if (i < line.size() && line[i] == ',') {
        value += ',';
        ++i;
        continue;
      }
      break;
    }
    // A parameter that appears twice keeps its last value.
    p.params[param] = value;
  }
  // Also catches stray text after a closing quote.
  if (i >= line.size() || line[i] != ':') throw fail();
  p.value = line.substr(i + 1);
  return p;
}

}  // namespace

std::vector<Property> readContentLines(std::string_view text) {
  std::vector<Property> out;
  std::string logical;
  int number = 0, startLine = 0;
  auto finish = [&] {
    if (!logical.empty()) out.push_back(parseLine(logical, startLine));
    logical.clear();
  };
  for (std::string_view raw : physicalLines(text)) {
    ++number;
    if (!validUtf8(raw)) throw ToolError("line " + std::to_string(number) + " is not UTF-8.");
    if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) {
      // A blank line ends the logical line, so an indented line after it is an error too.
      if (logical.empty())
        throw ToolError("line " + std::to_string(number) + " continues nothing.");
      // Exactly one blank is removed; further ones belong to the value.
      logical.append(raw.substr(1));  // a folded line goes on
      continue;
    }
    finish();
    if (!raw.empty()) {
      logical = raw;
      startLine = number;
    }
  }
  // The last logical line has no successor to finish it.
  finish();
  return out;
}

}  // namespace quarv::adm::ical
