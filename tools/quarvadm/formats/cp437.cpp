#include "formats/cp437.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

#include "services/values/cp437.h"

namespace quarv::adm {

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

namespace {

// Any script to Latin, then Latin to ASCII: the spelling a reader of the
// code page expects; the euro sign, which the library leaves as it is, as
// its code. Made once; a Transliterator is not shared between threads, and
// the tool has one.
icu::Transliterator& latinSpelling() {
  static std::unique_ptr<icu::Transliterator> t = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createFromRules(
        "quarvin-latin", icu::UnicodeString::fromUTF8(":: Any-Latin; :: Latin-ASCII; € > EUR;"),
        UTRANS_FORWARD, where, status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  if (!t) throw std::runtime_error("the Unicode library has no Latin transliteration");
  return *t;
}

}  // namespace

std::optional<Transliterated> toCp437Transliterated(std::string_view utf8, std::string* bad) {
  Transliterated out;
  out.text.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    std::size_t n = decodeUtf8(utf8, c);
    if (n == 0) {
      if (bad) *bad = "a byte that is not UTF-8";
      return std::nullopt;
    }
    if (c < 0x20 || c == 0x7F) {
      if (bad) *bad = "a control character";
      return std::nullopt;
    }
    int code = unicodeToCp437(c);
    if (code >= 0) {
      out.text += static_cast<char>(code);
    } else {
      out.changed = true;
      icu::UnicodeString spelt(static_cast<UChar32>(c));
      latinSpelling().transliterate(spelt);
      std::string letters;
      spelt.toUTF8String(letters);
      std::string cp;
      for (std::string_view rest = letters; !rest.empty();) {
        char32_t l = 0;
        std::size_t k = decodeUtf8(rest, l);
        if (k == 0) break;
        int lc = unicodeToCp437(l);
        if (lc < 0x20 || lc == 0x7F) {
          cp.clear();  // no spelling of its own in the code page
          break;
        }
        cp += static_cast<char>(lc);
        rest.remove_prefix(k);
      }
      out.text += cp.empty() ? std::string("?") : cp;
    }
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
