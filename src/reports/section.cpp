/*
 * Builds a section's template once and fills in its fields at each printing. The constructor lays
 * the lines end to end in text_ and notes each field's offset there; printInto() copies the
 * template and overwrites only those spans. A bad declaration does not stop the building: the last
 * problem found is kept in fault_.
 */
#include "reports/section.h"

#include <algorithm>
#include <cstring>

namespace quarv {

namespace {

bool isControlByte(char byte) {
  auto c = static_cast<unsigned char>(byte);
  return (c > 0 && c < 32) || c == 127;
}

}  // namespace

void blankControlBytes(char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (isControlByte(bytes[i])) bytes[i] = ' ';
}

Section::Section(const std::vector<ReportLine>& lines) {
  for (const ReportLine& line : lines) add(line);
  // The count also holds for the printed text, as line feeds inside field values are blanked.
  lines_ = static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

void Section::add(const ReportLine& line) {
  int length = line.length;
  for (const ReportLabel& l : line.labels) {
    // A given length wins; otherwise the furthest label end counts. A label of 19 characters at
    // column 29 gives 28 + 19 = 47. Fields never widen a line.
    length = std::max(length, line.length ? 0 : l.col - 1 + static_cast<int>(l.text.size()));
  }
  std::string chars(static_cast<std::size_t>(length), ' ');
  std::vector<bool> used(chars.size(), false);
  auto place = [&](int col, int width, const char* what) {
    // What does not fit is left out, while an overlap is only noted and still placed.
    if (col < 1 || width < 0 || col - 1 + width > length) {
      fault_ = std::string(what) + " at column " + std::to_string(col) + " lies outside its line";
      return false;
    }
    for (int i = col - 1; i < col - 1 + width; ++i) {
      if (used[i]) fault_ = std::string(what) + " at column " + std::to_string(col) + " overlaps";
      used[i] = true;
    }
    return true;
  };
  for (const ReportLabel& l : line.labels) {
    int width = static_cast<int>(l.text.size());
    if (!place(l.col, width, "a label")) continue;
    std::memcpy(chars.data() + l.col - 1, l.text.data(), l.text.size());
    if (std::any_of(l.text.begin(), l.text.end(), isControlByte))
      fault_ = "a label holds a control byte";
  }
  for (const ReportField& f : line.fields) {
    if (place(f.col, f.width, "a field")) {
      // text_ does not hold this line yet, so its size is the line's start.
      fields_.push_back({static_cast<int>(text_.size()) + f.col - 1, f});
    }
  }
  text_ += chars;
  text_ += line.end;
}

void Section::printInto(std::string& out) const {
  // The output may already hold text, so offsets count from its old end.
  std::size_t base = out.size();
  out += text_;
  for (const Placed& p : fields_) {
    char* at = out.data() + base + p.offset;
    const ReportField& f = p.field;
    if (f.bytes) {
      std::memcpy(at, f.bytes, static_cast<std::size_t>(f.width));
    } else {
      std::string shown = formatVar(f.var, f.format);
      shown.resize(static_cast<std::size_t>(f.width), ' ');
      std::memcpy(at, shown.data(), shown.size());
    }
    blankControlBytes(at, static_cast<std::size_t>(f.width));
  }
}

}  // namespace quarv
