#include "formats/cp437.h"

#include "services/terminal/cp437.h"

namespace quarv::adm {

std::size_t decodeUtf8(std::string_view s, char32_t& c) {
  if (s.empty()) return 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(0);
  std::size_t n = b < 0x80                 ? 1
                  : b >= 0xC2 && b <= 0xDF ? 2
                  : b >= 0xE0 && b <= 0xEF ? 3
                  : b >= 0xF0 && b <= 0xF4 ? 4
                                           : 0;
  if (n == 0 || n > s.size()) return 0;
  c = n == 1 ? b : b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(k) & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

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
    char32_t c = 0;
    std::size_t n = decodeUtf8(utf8, c);
    if (n == 0) {
      if (bad) *bad = "a byte that is not UTF-8";
      return std::nullopt;
    }
    int code = unicodeToCp437(c);
    if (code < 0) {
      if (bad) {
        if (c < 0x20 || c == 0x7F)
          *bad = "a control character";
        else
          *bad = "\"" + std::string(utf8.substr(0, n)) + "\", which the data files cannot hold";
      }
      return std::nullopt;
    }
    out += static_cast<char>(code);
    utf8.remove_prefix(n);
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
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  return lines;
}

}  // namespace quarv::adm
