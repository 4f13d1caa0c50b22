// Report sections: the text templates of a report layout, with the fields
// that are copied into them each time they are printed.
//
// A section is written down line by line, as the layouts are told:
//
//   // [47 chars] LF LF CR [78 chars] CR LF LF CR
//   Section header{
//       {.length = 47, .fields = {value(1, reportDate, Format::dateMDY())},
//        .labels = {{29, "Report by LAST NAME"}}, .end = "\n\n\r"},
//       {.labels = {{1, "LAST NAME    FIRST NAME ..."}}, .end = "\r\n\n\r"},
//   };
//
// Each line is a run of `length` characters (blanks where no label or field
// lies; length 0: as far as its labels reach) followed by its control bytes
// `end`, written exactly as given (CR 13, LF 10, FF 12). Columns count from
// 1 at the start of the line. The section's line count is its number of
// line feeds.
//
// Printing copies every field into the template, left-aligned and
// blank-padded or cut to its width, and appends the bytes. A field is a
// text field's bytes as they stand, or a value through a display format
// (the date, the page number). Control bytes inside a field's value (data
// typed or imported with tabs, CR, LF, FF, ESC ...) print as blanks, so that
// no value can change the layout or reach a printer as a command; zero
// bytes stay (a buffer cleared to lowest values prints as zero bytes). The
// template's own control bytes are never touched.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "services/screen/bind.h"
#include "services/values/fields.h"
#include "services/values/format.h"

namespace quarv {

// A field of a section line.
struct ReportField {
  int col = 1;
  int width = 0;
  const char* bytes = nullptr;  // a text field: its first `width` bytes
  Var var;                      // otherwise: this value through `format`
  Format format;
};

// A text field (or its first `width` characters, as the first line of a
// memo).
template <std::size_t N>
ReportField text(int col, const Text<N>& t, int width = static_cast<int>(N)) {
  return {.col = col, .width = width, .bytes = t.bytes.data()};
}
// A value through a display format, as wide as the format.
inline ReportField value(int col, Var var, Format format) {
  return {.col = col, .width = format.width, .var = var, .format = format};
}

// A constant text of a section line.
struct ReportLabel {
  int col = 1;
  std::string_view text;
};

struct ReportLine {
  int length = 0;  // characters; 0: as far as the labels reach
  std::vector<ReportField> fields;
  std::vector<ReportLabel> labels;
  std::string_view end;  // control bytes after the characters
};

class Section {
 public:
  Section() = default;
  Section(std::initializer_list<ReportLine> lines) : Section(std::vector<ReportLine>(lines)) {}
  explicit Section(const std::vector<ReportLine>& lines);

  // The template: labels in place, fields blank.
  const std::string& text() const { return text_; }
  int lines() const { return lines_; }

  // Appends the template with every field's present value.
  void printInto(std::string& out) const;

  // What is wrong with the declaration ("" when nothing): a label or field
  // outside its line, two that overlap, a control byte in a label.
  const std::string& fault() const { return fault_; }

 private:
  void add(const ReportLine& line);
  struct Placed {
    int offset;
    ReportField field;
  };
  std::string text_;
  int lines_ = 0;
  std::vector<Placed> fields_;
  std::string fault_;
};

// A value's bytes as a field prints them: control bytes become blanks.
void blankControlBytes(char* bytes, std::size_t n);

}  // namespace quarv
