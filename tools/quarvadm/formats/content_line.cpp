#include "formats/content_line.h"

#include <algorithm>

#include "services/values/cp437.h"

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
    char32_t c = 0;
    std::size_t n = std::max<std::size_t>(1, decodeUtf8(line.substr(i), c));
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

namespace quarv::adm {

namespace {

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool isName(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), isNameChar);
}

// The parameters of "NAME;P=V;BARE", split at the ';' outside quotes.
void splitParams(std::string_view head, ContentLine& out) {
  std::size_t at = head.find(';');
  while (at != std::string_view::npos) {
    std::size_t from = at + 1;
    bool quoted = false;
    std::size_t end = from;
    for (; end < head.size() && (quoted || head[end] != ';'); ++end)
      if (head[end] == '"') quoted = !quoted;
    std::string_view p = head.substr(from, end - from);
    ContentLine::Param param;
    std::size_t eq = p.find('=');
    std::string_view value = p;
    if (eq != std::string_view::npos) {
      param.name = upperAscii(p.substr(0, eq));
      value = p.substr(eq + 1);
    }
    for (char c : value)
      if (c != '"') param.value += c;
    out.params.push_back(std::move(param));
    at = end < head.size() ? end : std::string_view::npos;
  }
}

}  // namespace

ContentLineReader::ContentLineReader(std::string_view text) : rest_(text), line_(1) {}

std::string_view ContentLineReader::peek() const {
  std::string_view line = rest_.substr(0, rest_.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

void ContentLineReader::skip() {
  std::size_t nl = rest_.find('\n');
  rest_ = nl == std::string_view::npos ? std::string_view() : rest_.substr(nl + 1);
  ++line_;
}

bool ContentLineReader::nextPhysical(std::string& out) {
  if (rest_.empty()) return false;
  out = std::string(peek());
  skip();
  return true;
}

ContentLineReader::Result ContentLineReader::next(ContentLine& out) {
  while (!rest_.empty() && peek().find_first_not_of(" \t") == std::string_view::npos) skip();
  if (rest_.empty()) return Result::End;
  out = ContentLine();
  out.line = line_;
  std::string logical(peek());
  skip();
  while (!rest_.empty() && !peek().empty() && (peek()[0] == ' ' || peek()[0] == '\t')) {
    logical.append(peek().substr(1));
    skip();
  }
  bool quoted = false;
  std::size_t colon = std::string::npos;
  for (std::size_t i = 0; i < logical.size() && colon == std::string::npos; ++i) {
    if (logical[i] == '"') quoted = !quoted;
    if (logical[i] == ':' && !quoted) colon = i;
  }
  if (colon == std::string::npos) return Result::Malformed;
  std::string_view head = std::string_view(logical).substr(0, colon);
  std::string_view name = head.substr(0, head.find(';'));
  if (auto dot = name.find('.'); dot != std::string_view::npos) {
    out.group = std::string(name.substr(0, dot));
    if (!isName(out.group)) return Result::Malformed;
    head.remove_prefix(dot + 1);
    name.remove_prefix(dot + 1);
  }
  if (!isName(name)) return Result::Malformed;
  out.name = upperAscii(name);
  out.head = std::string(head);
  splitParams(head, out);
  out.value = logical.substr(colon + 1);
  return Result::Line;
}

}  // namespace quarv::adm
