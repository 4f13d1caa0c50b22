#include "cp437.h"

#include "services/terminal/cp437.h"

namespace quarv::adm {

namespace {

// One code point from the front of s; false on a malformed sequence.
bool take(std::string_view& s, char32_t& c) {
  auto b = static_cast<unsigned char>(s[0]);
  int n = b < 0x80             ? 1
          : (b & 0xE0) == 0xC0 ? 2
          : (b & 0xF0) == 0xE0 ? 3
          : (b & 0xF8) == 0xF0 ? 4
                               : 0;
  if (n == 0 || static_cast<int>(s.size()) < n) return false;
  c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (int i = 1; i < n; ++i) {
    auto t = static_cast<unsigned char>(s[i]);
    if ((t & 0xC0) != 0x80) return false;
    c = c << 6 | (t & 0x3F);
  }
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  s.remove_prefix(n);
  return true;
}

}  // namespace

std::string toUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

std::optional<std::string> toCp437(std::string_view utf8, std::string* bad) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    std::string_view before = utf8;
    char32_t c = 0;
    if (!take(utf8, c)) {
      if (bad) *bad = "a byte that is not UTF-8";
      return std::nullopt;
    }
    int code = unicodeToCp437(c);
    if (code < 0) {
      if (bad) {
        if (c < 0x20 || c == 0x7F)
          *bad = "a control character";
        else
          *bad = "\"" + std::string(before.substr(0, before.size() - utf8.size())) +
                 "\", which the data files cannot hold";
      }
      return std::nullopt;
    }
    out += static_cast<char>(code);
  }
  return out;
}

std::optional<std::vector<std::string>> toCp437Lines(std::string_view utf8, std::string* bad) {
  std::vector<std::string> lines;
  for (std::size_t from = 0;;) {
    std::size_t nl = utf8.find('\n', from);
    std::string_view line =
        utf8.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::optional<std::string> cp = toCp437(line, bad);
    if (!cp) return std::nullopt;
    lines.push_back(std::move(*cp));
    // Leaving only after the push means that empty text gives one empty line, and a final LF adds
    // an empty last one.
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  return lines;
}

}  // namespace quarv::adm
