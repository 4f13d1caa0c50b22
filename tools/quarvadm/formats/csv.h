// Comma-separated values as RFC 4180 has them: fields separated by ",",
// records by CR LF (a lone LF is taken too), a field in double quotes when
// it holds a comma, a quote or a line break, with a quote inside written
// twice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarv::adm {

// One record, its fields quoted where they must be, ended by CR LF.
std::string csvLine(const std::vector<std::string>& fields);

struct CsvRecord {
  int line = 0;  // the line on which the record begins, from 1
  std::vector<std::string> fields;
};

// Reads records one by one from a whole text. Lines that hold nothing are
// passed over.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}
  // The next record; nullopt at the end. A malformed record (an unclosed
  // quote, text after a closing quote) sets error() and ends the reading.
  std::optional<CsvRecord> next();
  const std::string& error() const { return error_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
};

}  // namespace quarv::adm
