// How the viewer turns the bytes of a report into lines of text, and the
// fast steps its readers are built from.
//
// A line of a report is read as a printer prints it: a line feed (10)
// ends it; a carriage return (13) returns to column 1, so that what
// follows overwrites the line from its start while the line keeps the
// length it had reached; a tab (9) advances to the next multiple of 8
// columns; every other byte is a character of the line, drawn as its code
// page 437 glyph (a form feed or a Ctrl-Z too: neither hides anything
// after it). A line holds at most 255 characters; characters beyond are
// dropped.
//
// A report in UTF-8 is read as its characters instead: each UTF-8 sequence
// is one character of one column, drawn as its code page 437 glyph, or as
// kStandIn when the code page has none (a byte order mark shows nothing).
// Whether a report is UTF-8 is told by its first bytes (isUtf8); a line of
// such a report that is not UTF-8 after all is drawn as code page 437.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarv::view {

inline constexpr int kLineWidth = 255;
using LineText = std::array<char, kLineWidth>;
inline constexpr char kStandIn = '\xFE';  // a small square

// Whether the bytes are UTF-8: every sequence well-formed, except, when
// `cutEnd`, one cut short by the end of the bytes (more follow).
bool isUtf8(std::string_view bytes, bool cutEnd);

// Renders a line's bytes (its line feed excluded) into 255 characters,
// blank-padded. Lines longer than the buffers of a reader arrive in
// pieces: begin(), then feed() each piece in order.
class LineRenderer {
 public:
  // Read the lines as UTF-8 (those that are) or as code page 437 bytes.
  void utf8(bool on) { utf8_ = on; }
  void begin() {
    text_.fill(' ');
    column_ = 0;
  }
  void feed(std::string_view bytes);
  const LineText& text() const { return text_; }

 private:
  LineText text_;
  long column_ = 0;
  bool utf8_ = false;
};

// Whether a line is blank (blanks only, or empty) as it renders, fed in
// pieces like LineRenderer. Stops looking at the first character that
// shows.
class BlankTest {
 public:
  void begin() {
    column_ = 0;
    blank_ = true;
  }
  void feed(std::string_view bytes);
  bool blank() const { return blank_; }

 private:
  long column_ = 0;
  bool blank_ = true;
};

// The line feeds of a block of bytes, found 64 bytes at a time (with
// AVX2 where the processor has it) into one bit per byte, then read off
// one after the other.
class NewlineFinder {
 public:
  void reset(const char* data, std::size_t size);
  // The first line feed at or after `from`; size when none.
  std::size_t next(std::size_t from) const {
    if (from >= size_) return size_;
    std::size_t i = from >> 6;
    std::uint64_t m = masks_[i] >> (from & 63);
    if (m != 0) return from + static_cast<std::size_t>(std::countr_zero(m));
    for (++i; i < masks_.size(); ++i)
      if (masks_[i] != 0) return (i << 6) + static_cast<std::size_t>(std::countr_zero(masks_[i]));
    return size_;
  }

 private:
  std::size_t size_ = 0;
  std::vector<std::uint64_t> masks_;
};

// A search text as the viewer looks for it: without trailing blanks, in
// capitals, found in a line converted to capitals. It is code page 437
// bytes and is found in the rendered lines, so a report in either
// encoding is searched alike.
class Needle {
 public:
  explicit Needle(std::string_view text);
  bool empty() const { return upper_.empty(); }
  std::size_t size() const { return upper_.size(); }
  // Printable ASCII only: then findRaw() tells a UTF-8 line too, since no
  // other character renders as one of these.
  bool ascii() const { return ascii_; }
  // Whether the rendered line holds the text.
  bool in(const LineText& line) const;
  // The first offset at or after `from` where the raw bytes hold the text
  // (compared in capitals); size when none. On a line without tabs, without
  // carriage returns but at its start or end, and of at most 255 bytes, this
  // is the same answer as in() on the rendered line.
  std::size_t findRaw(const char* data, std::size_t size, std::size_t from) const;

 private:
  bool matchesAt(const char* p) const;
  std::string upper_;
  bool ascii_ = true;
  std::array<std::uint8_t, 256> fold_;  // byte -> its capital
  // The two bytes that fold to the first and to the last character.
  std::uint8_t first_[2], last_[2];
};

}  // namespace quarv::view
