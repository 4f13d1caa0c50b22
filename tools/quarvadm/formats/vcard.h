// vCard text (RFC 6350 for 4.0, RFC 2426 for 3.0, and the 2.1 form that
// phones still write): cards of content lines "GROUP.NAME;PARAM=V:VALUE",
// long lines folded by a line break and one blank or tab.
//
// Reading takes what common address books and phones write: CR LF or LF
// alone, groups ("item1.TEL"), TYPE given as a list, in repeated
// parameters or bare (2.1: "TEL;WORK;FAX"), quoted-printable values with
// their soft line breaks, and the escapes \n \, \; \\ of texts. Values
// come out as UTF-8 with the escapes and encodings undone; structured
// values (N, ADR, ORG) are split into their components first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarv::adm {

struct VcardProperty {
  std::string name;                     // in capitals, without its group
  std::vector<std::string> types;       // TYPE values in small letters ("work", "fax")
  bool preferred = false;               // PREF=1 (4.0) or TYPE=pref (3.0)
  std::vector<std::string> components;  // the value split at ';' and unescaped
  int line = 0;                         // where the property begins, from 1

  // The whole value unescaped (components joined by ';'); what a text
  // property holds.
  std::string text() const;
  bool hasType(std::string_view type) const;
};

struct Vcard {
  int number = 0;  // 1 for the first card of the file
  int line = 0;    // of its BEGIN
  std::string version;
  std::vector<VcardProperty> properties;
};

// Every card of the text. Throws ToolError naming the card and line for a
// card without END, one without VERSION or of an unknown version, invalid
// UTF-8 or a line outside any card.
std::vector<Vcard> readVcards(std::string_view text);

// Writing vCard 4.0. One content line with its CR LF, folded as
// contentLine folds. `params` is written as it stands (";TYPE=work,voice");
// `value` must already be escaped (escapeText).
std::string vcardLine(std::string_view name, std::string_view params, std::string_view value);

}  // namespace quarv::adm
