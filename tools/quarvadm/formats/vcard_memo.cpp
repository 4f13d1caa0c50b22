#include "formats/vcard_memo.h"

#include <algorithm>
#include <cstdio>

#include "formats/content_line.h"
#include "formats/cp437.h"

namespace quarv::adm {

namespace {

// The labels of the properties without a field, the first that fits a
// property's types wins (a work fax is a fax). `text`: a text value,
// shown unescaped; otherwise the value shows as on the card.
struct Label {
  std::string_view label, property, type;
  bool text = true;
};

const Label kLabels[] = {
    {"Fax", "TEL", "fax"},
    {"Pager", "TEL", "pager"},
    {"Mobile", "TEL", "cell"},
    {"Work phone", "TEL", "work"},
    {"Home phone", "TEL", "home"},
    {"Phone", "TEL", ""},
    {"Work e-mail", "EMAIL", "work"},
    {"Home e-mail", "EMAIL", "home"},
    {"E-mail", "EMAIL", ""},
    {"Work address", "ADR", "work", false},
    {"Home address", "ADR", "home", false},
    {"Address", "ADR", "", false},
    {"Full name", "FN", ""},
    {"Name", "N", "", false},
    {"Organisation", "ORG", "", false},
    {"Nickname", "NICKNAME", "", false},
    {"Title", "TITLE", ""},
    {"Role", "ROLE", ""},
    {"Web", "URL", ""},
    {"Birthday", "BDAY", ""},
    {"Anniversary", "ANNIVERSARY", ""},
    {"Chat", "IMPP", ""},
    {"Categories", "CATEGORIES", "", false},
    {"Gender", "GENDER", "", false},
    {"Position", "GEO", ""},
    {"Time zone", "TZ", ""},
    {"Language", "LANG", ""},
    {"Related", "RELATED", ""},
    {"Member", "MEMBER", ""},
    {"Sort as", "SORT-STRING", ""},
    {"Mailer", "MAILER", ""},
    {"Postal label", "LABEL", ""},
    {"Calendar", "CALURI", ""},
    {"Calendar address", "CALADRURI", ""},
    {"Free/busy", "FBURL", ""},
    {"Photo", "PHOTO", ""},
    {"Logo", "LOGO", ""},
    {"Sound", "SOUND", ""},
    {"Key", "KEY", ""},
    {"Source", "SOURCE", ""},
    {"Kind", "KIND", ""},
    {"Class", "CLASS", ""},
    {"Birthplace", "BIRTHPLACE", ""},
    {"Death date", "DEATHDATE", ""},
    {"Death place", "DEATHPLACE", ""},
    {"Expertise", "EXPERTISE", ""},
    {"Hobby", "HOBBY", ""},
    {"Interest", "INTEREST", ""},
    {"Note", "NOTE", ""},
};

const Label* labelFor(const VcardProperty& p) {
  for (const Label& l : kLabels)
    if (l.property == p.name && (l.type.empty() || p.hasType(l.type))) return &l;
  return nullptr;
}

const Label* labelNamed(std::string_view label) {
  for (const Label& l : kLabels)
    if (l.label == label) return &l;
  return nullptr;
}

// A text value as the memo shows it: one line, its backslashes doubled.
std::string shownText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

std::string hexEscape(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, c > 0xFFFF ? "\\U%08X" : "\\u%04X", unsigned(c));
  return buf;
}

// UTF-8 in the code page, a character it lacks (or a control) as \uXXXX.
// So are a backslash that \u or \U follows, which would read as an escape,
// and a blank that ends the text or that a blank follows, which a memo
// line would lose at its end.
std::string memoSpelling(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    char32_t c = 0;
    std::size_t n = decodeUtf8(utf8, c);
    if (n == 0) {  // not UTF-8: cannot come from the reader
      out += '?';
      utf8.remove_prefix(1);
      continue;
    }
    std::string_view next = utf8.substr(n);
    const bool misread = (c == '\\' && (next.starts_with('u') || next.starts_with('U'))) ||
                         (c == ' ' && (next.empty() || next.starts_with(' ')));
    int code = c < 0x20 || c == 0x7F || misread ? -1 : unicodeToCp437(c);
    out += code < 0 ? hexEscape(c) : std::string(1, char(code));
    utf8.remove_prefix(n);
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The code page text as UTF-8 with its \uXXXX undone.
std::string fromMemoSpelling(std::string_view cp437) {
  std::string out;
  for (std::size_t i = 0; i < cp437.size();) {
    if (cp437[i] == '\\' && i + 1 < cp437.size()) {
      char e = cp437[i + 1];
      std::size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : 0;
      if (digits && i + 2 + digits <= cp437.size()) {
        char32_t c = 0;
        bool ok = true;
        for (std::size_t k = 0; k < digits; ++k) {
          int v = hexValue(cp437[i + 2 + k]);
          ok = ok && v >= 0;
          c = c * 16 + char32_t(std::max(v, 0));
        }
        if (ok && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
          appendUtf8(out, c);
          i += 2 + digits;
          continue;
        }
      }
    }
    out += toUtf8(cp437.substr(i, 1));
    ++i;
  }
  return out;
}

bool isExtensionHead(std::string_view head) {
  std::string_view name = head.substr(0, head.find(';'));
  if (name.size() < 3 || !(name.starts_with("X-"))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// The words of a line, wrapped at blanks into lines of `width`; a word
// longer than a line is cut.
void wrapWords(std::string_view line, int width, std::vector<std::string>& out) {
  const std::size_t w = std::size_t(width);
  while (line.size() > w) {
    std::size_t cut = line.rfind(' ', w);
    if (cut == std::string_view::npos || cut == 0) cut = w;
    std::string_view head = line.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    out.emplace_back(head);
    line.remove_prefix(cut);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  out.emplace_back(line);
}

}  // namespace

MemoEntry memoEntryOf(const VcardProperty& p) {
  MemoEntry e{.property = p.name, .line = p.line};
  const Label* l = labelFor(p);
  if (l) {
    e.label = std::string(l->label);
  } else {  // the name in capitals with the parameters as written
    e.label = p.name + p.head.substr(std::min(p.head.size(), p.name.size()));
    // A colon in a parameter would end the label early.
    if (e.label.find(':') != std::string::npos) e.label = p.name;
  }
  e.value = l && l->text ? shownText(p.text()) : p.value;
  return e;
}

std::string memoLineOf(const MemoEntry& e) {
  return memoSpelling(e.label) + ": " + memoSpelling(e.value);
}

std::optional<MemoEntry> memoEntryFrom(std::string_view cp437) {
  std::size_t colon = cp437.find(": ");
  if (colon == std::string_view::npos && cp437.ends_with(':')) colon = cp437.size() - 1;
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string label = fromMemoSpelling(cp437.substr(0, colon));
  MemoEntry e;
  if (const Label* l = labelNamed(label)) {
    e.property = std::string(l->property);
  } else if (isExtensionHead(label)) {
    e.property = label.substr(0, label.find(';'));
  } else {
    return std::nullopt;
  }
  e.label = label;
  e.value = fromMemoSpelling(cp437.substr(std::min(colon + 2, cp437.size())));
  return e;
}

WrittenProperty propertyOf(const MemoEntry& e) {
  WrittenProperty w{.name = e.property};
  if (const Label* l = labelNamed(e.label)) {
    if (!l->type.empty()) w.params = ";TYPE=" + std::string(l->type);
    w.value = l->text ? escapeText(unescapeText(e.value)) : e.value;
  } else {
    w.params = e.label.substr(e.property.size());
    w.value = e.value;
  }
  return w;
}

VcardProperty asProperty(const MemoEntry& e) {
  WrittenProperty w = propertyOf(e);
  VcardProperty p{.name = w.name, .head = w.name + w.params, .value = w.value, .line = e.line};
  if (const Label* l = labelNamed(e.label); l && !l->type.empty()) p.types.emplace_back(l->type);
  return p;
}

std::vector<std::string> memoLines(const std::vector<std::string>& note,
                                   const std::vector<std::string>& entryLines, int width) {
  std::vector<std::string> out;
  for (const std::string& line : note) wrapWords(line, width, out);
  const std::size_t w = std::size_t(width);
  for (std::string_view line : entryLines) {
    // Each piece ends in a character that is no blank, so that the blanks
    // a memo line drops at its end are none of the value's.
    bool first = true;
    while (!line.empty()) {
      std::size_t room = first ? w : w - 1;
      std::size_t cut = std::min(room, line.size());
      while (cut > 1 && cut < line.size() && line[cut - 1] == ' ') --cut;
      out.push_back((first ? "" : " ") + std::string(line.substr(0, cut)));
      line.remove_prefix(cut);
      first = false;
    }
  }
  return out;
}

ReadMemo readMemo(std::string_view cp437, int width) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < cp437.size(); at += std::size_t(width)) {
    std::string line(cp437.substr(at, std::size_t(width)));
    for (char& c : line)
      if (c == '\0') c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ReadMemo out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string whole = lines[i];
    std::size_t next = i + 1;
    for (; next < lines.size() && lines[next].starts_with(' '); ++next)
      whole += lines[next].substr(1);
    if (auto e = memoEntryFrom(whole)) {
      out.entries.push_back(std::move(*e));
      i = next - 1;
    } else {
      out.note.push_back(lines[i]);
    }
  }
  return out;
}

}  // namespace quarv::adm
