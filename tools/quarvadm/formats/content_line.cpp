#include "formats/content_line.h"

#include <algorithm>

namespace quarv::adm {

std::string escapeText(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
      case ';':
      case ',':
        out += '\\';
        out += c;
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string contentLine(std::string_view line) {
  std::string out;
  std::size_t octets = 0;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = 1;  // the octets of this UTF-8 character
    auto b = static_cast<unsigned char>(line[i]);
    if (b >= 0xF0) {
      n = 4;
    } else if (b >= 0xE0) {
      n = 3;
    } else if (b >= 0xC0) {
      n = 2;
    }
    n = std::min(n, line.size() - i);
    if (octets + n > 75) {
      out += "\r\n ";
      octets = 1;
    }
    out.append(line.substr(i, n));
    octets += n;
    i += n;
  }
  return out + "\r\n";
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::vector<std::string_view> physicalLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return lines;
}

}  // namespace quarv::adm
