/*
 * Turns vCard text into cards, one call at a time, and puts together single content lines for
 * writing. Each content line becomes a property: its parameters are sorted first, then
 * quoted-printable is undone, then the character set, and only then is the line taken as BEGIN,
 * END, VERSION or data. Escapes stay in the stored value until components() or text() removes
 * them. Text that cannot be read ends in a ToolError that names card and line.
 */
#include "formats/vcard.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "formats/content_line.h"
#include "formats/cp437.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, which bytes above 0x7F are where char is
  // signed; hence the cast.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool validUtf8(std::string_view s) {
  char32_t c = 0;
  while (!s.empty()) {
    std::size_t n = decodeUtf8(s, c);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

// Bytes in a character set the Unicode library knows, as UTF-8; nullopt
// for a set it does not know.
std::optional<std::string> charsetToUtf8(std::string_view bytes, const std::string& charset) {
  UErrorCode status = U_ZERO_ERROR;
  // Four output bytes for each input byte, and some to spare; a result that did not fit would set
  // a failure status and so give nullopt.
  std::string out(bytes.size() * 4 + 4, '\0');
  int32_t n = ucnv_convert("UTF-8", charset.c_str(), out.data(), int32_t(out.size()), bytes.data(),
                           int32_t(bytes.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(std::size_t(n));
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Quoted-printable: =XX is a byte; a malformed escape stays as it is.
std::string decodeQuotedPrintable(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must be there: "=C3" gives byte 195 (12 * 16 + 3), while "=C" at the end stays
    // as written.
    if (s[i] == '=' && i + 2 < s.size()) {
      int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += char(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Being noreturn, it lets the Malformed case in next() stand without a break. The message holds
// because importVcards reads all cards before it writes.
[[noreturn]] void fail(int card, int line, const std::string& what) {
  throw ToolError("card " + std::to_string(card) + " (line " + std::to_string(line) + "): " + what +
                  "; nothing was written.");
}

// The TYPE values of a parameter value ("work,voice"), pref apart.
void addTypes(std::string_view value, VcardProperty& prop) {
  // For "work,voice" (10 characters) `from` goes 0, 5, 11 and the loop ends; empty items are
  // dropped.
  for (std::size_t from = 0; from <= value.size();) {
    std::size_t comma = std::min(value.find(',', from), value.size());
    std::string t = lower(value.substr(from, comma - from));
    if (t == "pref")
      prop.preferred = true;
    else if (!t.empty())
      prop.types.push_back(t);
    from = comma + 1;
  }
}

// The head as written without the parameters that only say how the value
// was encoded: the value is UTF-8 now.
std::string headWithoutEncoding(const ContentLine& cl) {
  // Starts from the bare name, so whatever cl.head has before its first ';' is replaced:
  // "TEL;WORK;CHARSET=UTF-8" gives "TEL;WORK".
  std::string head = cl.name;
  std::string_view rest = cl.head;
  for (std::size_t at = rest.find(';'); at != std::string_view::npos;) {
    std::size_t end = std::min(rest.find(';', at + 1), rest.size());
    std::string_view p = rest.substr(at + 1, end - at - 1);
    std::string word = upperAscii(p.substr(0, p.find('=')));
    std::string whole = upperAscii(p);
    // Bare words are compared whole, so "TYPE=BASE64" stays while "BASE64" goes.
    if (word != "ENCODING" && word != "CHARSET" && whole != "QUOTED-PRINTABLE" &&
        whole != "BASE64" && whole != "8BIT")
      head += ";" + std::string(p);
    at = end < rest.size() ? end : std::string_view::npos;
  }
  return head;
}

}  // namespace

std::string unescapeText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A lone backslash at the end is kept. The character after a backslash is consumed with it, so
    // an escaped backslash before "n" does not become a line break.
    if (value[i] == '\\' && i + 1 < value.size()) {
      char e = value[++i];
      out += e == 'n' || e == 'N' ? '\n' : e;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::vector<std::string> VcardProperty::components() const {
  // Splitting and unescaping share one pass, because once unescaped a "\;" would look like a
  // separator. There is at least one part, even for an empty value; "Doe;Jane;;;" gives five.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      char e = value[++i];
      parts.back() += e == 'n' || e == 'N' ? '\n' : e;
    } else if (c == ';') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string VcardProperty::text() const { return unescapeText(value); }

bool VcardProperty::hasType(std::string_view type) const {
  // An exact match against small letters, so ask for "fax", not "FAX"; "pref" is not found here,
  // as addTypes turns it into `preferred`.
  return std::find(types.begin(), types.end(), type) != types.end();
}

VcardReader::VcardReader(std::string_view text)
    : lines_(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text) {}

bool VcardReader::next(Vcard& card) {
  bool inCard = false;
  ContentLine cl;
  for (;;) {
    // cards_ counts finished cards, so this is the number of the card being read or expected next.
    const int number = cards_ + 1;
    switch (lines_.next(cl)) {
      case ContentLineReader::Result::End:
        if (inCard) fail(card.number, card.line, "the card has no END");
        return false;
      case ContentLineReader::Result::Malformed:
        fail(number, cl.line, "a line that is no content line (NAME:VALUE)");
      case ContentLineReader::Result::Line:
        break;
    }
    VcardProperty prop;
    prop.name = cl.name;
    prop.line = cl.line;
    bool qp = false;
    std::string charset;
    for (auto& [pname, pvalue] : cl.params) {
      std::string v = lower(pvalue);
      if (pname == "ENCODING" || (pname.empty() && (v == "quoted-printable" || v == "base64"))) {
        qp = qp || v == "quoted-printable";
        prop.inlineData = prop.inlineData || v == "b" || v == "base64";
      } else if (pname == "CHARSET") {
        charset = v;
      } else if (pname == "PREF") {
        prop.preferred = true;
      } else if (pname == "TYPE" || pname.empty()) {
        addTypes(v, prop);
      }
    }
    // Checked apart from the value: the character set conversion below touches only the value.
    if (!validUtf8(cl.head)) fail(number, cl.line, prop.name + "'s parameters are not valid UTF-8");
    prop.head = headWithoutEncoding(cl);
    std::string value = std::move(cl.value);
    if (qp) {  // soft line breaks: a value ending in '=' goes on on the next line
      std::string more;
      // Joined before decoding, or a decoded "=3D" at the end would pass for a soft break. The
      // test for '=' comes first, so that a next line is consumed only when it belongs to this
      // value.
      while (!value.empty() && value.back() == '=' && lines_.nextPhysical(more)) {
        value.pop_back();
        value += more;
      }
      value = decodeQuotedPrintable(value);
    }
    // Bytes that are already UTF-8 are not converted, whatever CHARSET says. Invalid bytes
    // labelled utf-8 fall to the next branch, which needs a VERSION:2.1 line read earlier in the
    // card.
    if (!charset.empty() && charset != "utf-8" && charset != "utf8" && !validUtf8(value)) {
      auto converted = charsetToUtf8(value, charset);
      if (!converted) fail(number, cl.line, prop.name + " is in CHARSET=" + charset + ", unknown");
      value = std::move(*converted);
    } else if (!validUtf8(value) && card.version == "2.1") {
      // 2.1 without a CHARSET: phones of that time wrote their own code page.
      value = charsetToUtf8(value, "windows-1252").value_or("");
      card.notes.push_back("card " + std::to_string(number) + " (line " + std::to_string(cl.line) +
                           "): " + prop.name + " is not UTF-8; read as Windows-1252");
    }
    if (!validUtf8(value)) fail(number, cl.line, prop.name + " is not valid UTF-8");
    prop.value = std::move(value);

    if (prop.name == "BEGIN" && lower(prop.value) == "vcard") {
      if (inCard) fail(card.number, card.line, "a card begins before this one ends");
      // Replaces everything left from the card before, notes included; 3.0 holds until a VERSION
      // line says otherwise.
      card = Vcard{.number = number, .line = cl.line, .version = "3.0"};
      inCard = true;
      continue;
    }
    if (!inCard) fail(number, cl.line, "\"" + prop.name + "\" outside a card");
    if (prop.name == "END" && lower(prop.value) == "vcard") {
      // The reader now stands just after END, where the next call goes on.
      ++cards_;
      return true;
    }
    if (prop.name == "VERSION") {
      card.version = prop.value;
      if (prop.value != "2.1" && prop.value != "3.0" && prop.value != "4.0") {
        card.notes.push_back("card " + std::to_string(number) + " (line " +
                             std::to_string(cl.line) + "): VERSION " + prop.value +
                             " is not known; read as 4.0");
        card.version = "4.0";
      }
      continue;
    }
    // Tested before adding: the 10000th property still fits, the next one is refused.
    if (card.properties.size() >= kMostCardProperties)
      fail(number, cl.line,
           "more than " + std::to_string(kMostCardProperties) +
               " properties in one card, the most a card may hold");
    card.properties.push_back(std::move(prop));
  }
}

std::string vcardLine(std::string_view name, std::string_view params, std::string_view value) {
  // `params` brings its own leading ';': "TEL", ";TYPE=fax" and "123" make "TEL;TYPE=fax:123".
  return contentLine(std::string(name) + std::string(params) + ":" + std::string(value));
}

}  // namespace quarv::adm
