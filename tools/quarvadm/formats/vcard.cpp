#include "formats/vcard.h"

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

std::string latin1ToUtf8(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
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

// The value split at ';' that no backslash escapes, each part unescaped.
std::vector<std::string> splitComponents(std::string_view value) {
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

struct ContentLine {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;  // name in capitals, value
  std::string value;
};

// "GROUP.NAME;P=V;BARE:VALUE"; nullopt without a colon.
std::optional<ContentLine> splitContentLine(std::string_view line) {
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return std::nullopt;
  ContentLine cl;
  cl.value = std::string(line.substr(colon + 1));
  std::string_view head = line.substr(0, colon);
  std::vector<std::string> parts(1);
  quoted = false;
  for (char c : head) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ';' && !quoted) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  std::string name = parts.front();
  if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  cl.name = upperAscii(name);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view p = parts[i];
    auto eq = p.find('=');
    if (eq == std::string_view::npos) {
      cl.params.emplace_back("", std::string(p));  // a bare 2.1 parameter
    } else {
      cl.params.emplace_back(upperAscii(p.substr(0, eq)), std::string(p.substr(eq + 1)));
    }
  }
  return cl;
}

[[noreturn]] void fail(int card, int line, const std::string& what) {
  throw ToolError("card " + std::to_string(card) + " (line " + std::to_string(line) + "): " + what +
                  "; nothing was written.");
}

}  // namespace

std::string VcardProperty::text() const {
  std::string out;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i) out += ';';
    out += components[i];
  }
  return out;
}

bool VcardProperty::hasType(std::string_view type) const {
  return std::find(types.begin(), types.end(), type) != types.end();
}

std::vector<Vcard> readVcards(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::vector<std::string_view> lines = physicalLines(text);
  std::vector<Vcard> cards;
  std::optional<Vcard> card;
  for (std::size_t i = 0; i < lines.size();) {
    const int lineNo = int(i) + 1;
    std::string logical(lines[i++]);
    while (i < lines.size() && !lines[i].empty() && (lines[i][0] == ' ' || lines[i][0] == '\t'))
      logical += lines[i++].substr(1);
    if (logical.find_first_not_of(" \t") == std::string::npos) continue;
    const int number = card ? card->number : int(cards.size()) + 1;

    auto cl = splitContentLine(logical);
    if (!cl) fail(number, lineNo, "a line without a colon");
    bool qp = false;
    std::string charset;
    VcardProperty prop;
    prop.name = cl->name;
    prop.line = lineNo;
    for (auto& [pname, pvalue] : cl->params) {
      std::string v = lower(pvalue);
      if ((pname == "ENCODING" || pname.empty()) && v == "quoted-printable") {
        qp = true;
      } else if (pname == "CHARSET") {
        charset = v;
      } else if (pname == "PREF") {
        prop.preferred = true;
      } else if (pname == "TYPE" || pname.empty()) {
        for (std::size_t from = 0;;) {
          std::size_t comma = v.find(',', from);
          std::string t =
              v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
          if (t == "pref")
            prop.preferred = true;
          else if (!t.empty())
            prop.types.push_back(t);
          if (comma == std::string::npos) break;
          from = comma + 1;
        }
      }
    }
    std::string value = cl->value;
    if (qp) {  // soft line breaks: a value ending in '=' goes on on the next line
      while (!value.empty() && value.back() == '=' && i < lines.size()) {
        value.pop_back();
        value += lines[i++];
      }
      value = decodeQuotedPrintable(value);
    }
    if (charset == "iso-8859-1" || charset == "latin1") {
      value = latin1ToUtf8(value);
    } else if (!charset.empty() && charset != "utf-8" && charset != "us-ascii") {
      fail(number, lineNo, prop.name + " is in CHARSET=" + charset + ", which is not read");
    }
    if (!validUtf8(value)) fail(number, lineNo, prop.name + " is not valid UTF-8");

    if (prop.name == "BEGIN" && lower(value) == "vcard") {
      if (card) fail(card->number, card->line, "a card begins before this one ends");
      card = Vcard{.number = number, .line = lineNo};
      continue;
    }
    if (!card) fail(number, lineNo, "\"" + prop.name + "\" outside a card");
    if (prop.name == "END" && lower(value) == "vcard") {
      if (card->version.empty()) fail(card->number, card->line, "the card has no VERSION");
      cards.push_back(std::move(*card));
      card.reset();
      continue;
    }
    if (prop.name == "VERSION") {
      if (value != "2.1" && value != "3.0" && value != "4.0")
        fail(card->number, lineNo, "VERSION " + value + " is not known (2.1, 3.0 and 4.0 are)");
      card->version = value;
      continue;
    }
    prop.components = splitComponents(value);
    card->properties.push_back(std::move(prop));
  }
  if (card) fail(card->number, card->line, "the card has no END");
  return cards;
}

std::string vcardLine(std::string_view name, std::string_view params, std::string_view value) {
  return contentLine(std::string(name) + std::string(params) + ":" + std::string(value));
}

}  // namespace quarv::adm
