// Content lines as iCalendar (RFC 5545, section 3.1) and vCard (RFC 6350,
// section 3.2) both have them: TEXT values with their escapes, long lines
// folded, and the reader that takes a text apart into its content lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarv::adm {

// "GROUP.NAME;PARAM=VALUE;BARE:VALUE", its folds undone.
struct ContentLine {
  struct Param {
    std::string name;   // in capitals; empty for a bare word ("TEL;HOME")
    std::string value;  // without the quotes around it
  };
  std::string group;  // "item1" of "item1.TEL", as written
  std::string name;   // in capitals
  std::vector<Param> params;
  std::string value;  // as written: escapes are the format's business
  std::string head;   // NAME;PARAMS as written, without the group
  int line = 0;       // the physical line it begins on, from 1
};

// The content lines of a text, one at a time and in one pass: every
// physical line is looked at once, so reading is linear in the text.
class ContentLineReader {
 public:
  explicit ContentLineReader(std::string_view text);

  enum class Result { Line, End, Malformed };
  // The next content line; blank lines are passed over. Malformed: the
  // line has no colon, or its name is not a name (letters, digits, '-'),
  // `out.line` then tells which line it was.
  Result next(ContentLine& out);
  // The next physical line as it stands, with no unfolding: a value that
  // goes on by its own rule (quoted-printable's soft line breaks). False
  // at the end of the text.
  bool nextPhysical(std::string& out);

 private:
  std::string_view peek() const;
  void skip();

  std::string_view rest_;
  int line_ = 0;  // of the line peek() shows, from 1
};

// A TEXT value with \\ \; \, and \n escaped; a CR is left out.
std::string escapeText(std::string_view text);

// One content line, folded (CR LF and a blank before every 75 octets,
// never inside a UTF-8 character), with its CR LF.
std::string contentLine(std::string_view line);

// Names, parameter names and the components BEGIN and END name are
// case-blind: they are compared in ASCII capitals.
std::string upperAscii(std::string_view s);

// The physical lines of a text, each without its LF or CR LF (folded
// lines not yet joined).
std::vector<std::string_view> physicalLines(std::string_view text);

}  // namespace quarv::adm
