// vCard text (RFC 6350 for 4.0, RFC 2426 for 3.0, and the 2.1 form that
// phones still write): cards of content lines "GROUP.NAME;PARAM=V:VALUE",
// long lines folded by a line break and one blank or tab.
//
// Reading takes what address books and phones really write: CR LF or LF
// alone, no VERSION (read as 3.0), groups ("item1.TEL"), TYPE given as a
// list, in repeated parameters or as bare words ("TEL;WORK;FAX",
// "EMAIL;PREF;INTERNET"), numbered and unknown parameters, quoted-printable
// values with their soft line breaks and the CHARSET of 2.1. Values come
// out as UTF-8 with the encodings undone and the escapes still in place
// (\n \, \; \\), so that a value kept whole can be written back as it was.
//
// Only text that is not vCard at all is refused: a line without a colon
// or without a name, a line outside a card, a card without END, bytes
// that are not UTF-8 (and are in no CHARSET that says otherwise).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/content_line.h"

namespace quarv::adm {

struct VcardProperty {
  std::string name;                // in capitals, without its group
  std::string head;                // name and parameters as written, without
                                   // ENCODING and CHARSET
  std::vector<std::string> types;  // TYPE values and bare words, small letters ("work", "fax")
  bool preferred = false;          // PREF, TYPE=pref
  bool inlineData = false;         // ENCODING=b or BASE64: a picture or sound in the card
  std::string value;               // UTF-8, escapes as on the card
  int line = 0;                    // where the property begins, from 1

  // The value split at ';' that no backslash escapes, each part unescaped
  // (N, ADR, ORG).
  std::vector<std::string> components() const;
  // The whole value unescaped, ';' kept; what a text property holds.
  std::string text() const;
  bool hasType(std::string_view type) const;
};

struct Vcard {
  int number = 0;  // 1 for the first card of the text
  int line = 0;    // of its BEGIN
  std::string version;
  std::vector<VcardProperty> properties;
  std::vector<std::string> notes;  // what the reading itself has to say ("VERSION 5.0 read as 4.0")
};

// A card holds this many properties at most; more refuses the text, so
// that a card of millions of tiny lines cannot take the memory.
constexpr std::size_t kMostCardProperties = 10000;

// The cards of a text, one at a time, in one pass over it. Throws
// ToolError naming the card and the line for text that is not vCard.
class VcardReader {
 public:
  explicit VcardReader(std::string_view text);
  // The next card into `card`; false after the last.
  bool next(Vcard& card);

 private:
  ContentLineReader lines_;
  int cards_ = 0;
};

// vText unescaped: \n (or \N) a line break, \x the character x.
std::string unescapeText(std::string_view value);

// Writing vCard 4.0. One content line with its CR LF, folded as
// contentLine folds. `params` is written as it stands (";TYPE=work,voice");
// `value` must already be escaped (escapeText).
std::string vcardLine(std::string_view name, std::string_view params, std::string_view value);

}  // namespace quarv::adm
