/*
 * Collects report text in a buffer, converts it to the chosen encoding and hands it on in blocks,
 * either to a device opened by name or to a file descriptor it was given. A job starts with open
 * or adopt, both of which close the job before; write fills the buffer, flush empties it and close
 * flushes a last time. Results travel two ways: as the global error code and as a sentence kept in
 * problem_, which tellReportProblem can show in a window.
 */
#include "reports/report_output.h"

#include <algorithm>
#include <cstdint>

#include "reports/getdevice.h"
#include "services/screen/keyboard.h"
#include "services/screen/open_screen.h"
#include "services/settings/settings.h"
#include "services/values/cp437.h"
#include "services/values/display.h"
#include "services/values/error.h"
#include "services/values/text.h"

namespace quarv {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// "the printer LPT1" or "the file "OUT.TXT"", as a sentence names them.
std::string named(std::string_view destination) {
  std::string name = clip(destination);
  // The "+" only asks for appending, so "+OUT.TXT" is told as "OUT.TXT"; a lone "+" leaves no
  // name.
  if (!name.empty() && name.front() == '+') name.erase(0, 1);
  if (name.empty()) return "a file without a name";
  if (printerPort(name) >= 0) {
    std::string port = upper(name);
    if (port.back() == ':') port.pop_back();
    return "the printer " + port;
  }
  return "the file \"" + name + "\"";
}

}  // namespace

ReportJob::ReportJob() : ReportJob(printerMap(), settingsOrDefaults().reportEncoding) {}
ReportJob::ReportJob(PrinterMap printers, Settings::ReportEncoding encoding)
    : out_(std::move(printers), installationFiles()), encoding_(encoding) {}
ReportJob::~ReportJob() {
  (void)close();  // a run closes its job itself; this only lets go of it
}

Status ReportJob::open(std::string_view destination) {
  (void)close();  // the job before is over: what came of it was told then
  problem_.clear();
  broken_ = false;
  asked_ = clip(destination);
  out_.open(asked_);
  // Code and text are taken before other calls can change them, and are put back at the end.
  int code = ERRORCODE();
  std::string why = ERROR();
  target_ = out_.isOpen() ? out_.target() : std::string();
  if (code != err::None) {
    std::string asked = named(asked_);
    // An error with the output open means PRN took over; an error with it closed means nothing
    // could be opened.
    if (out_.isOpen()) {
      problem_ = "The report could not go to " + asked + " (" + why + "). It went to the printer " +
                 target_ + " instead.";
    } else if (asked == "the printer PRN") {
      problem_ = "The printer PRN could not be reached (" + why + "). The report was not printed.";
    } else {
      problem_ = "The report could not go to " + asked + " (" + why +
                 "), nor to the printer PRN. It was not printed anywhere.";
    }
  }
  buffer_.reserve(kBufferSize);
  if (code == err::OsError) {
    setOsError(why);
  } else {
    setErrorCode(code);
  }
  return Status(code);
}

void ReportJob::adopt(int fd, std::string_view name) {
  (void)close();  // as in open
  problem_.clear();
  broken_ = false;
  asked_ = name;
  target_ = name;
  // From here temp_ is open, so flush and close choose it over out_.
  temp_.adopt(fd);
  buffer_.reserve(kBufferSize);
  setErrorCode(err::None);
}

Status ReportJob::write(std::string_view bytes) {
  if (encoding_ == Settings::ReportEncoding::Cp437) {
    buffer_ += bytes;
  } else {
    // Below 128 code page 437 is ASCII, and the control bytes of the text
    // (CR, LF, FF) must reach the printer as themselves.
    for (char c : bytes) {
      // Plain char may be signed: 0x82 would then be negative and pass for ASCII. As 130 it is
      // converted, here to the two bytes C3 A9.
      auto b = static_cast<std::uint8_t>(c);
      if (b < 0x80)
        buffer_ += c;
      else
        appendUtf8(buffer_, cp437ToUnicode(b));
    }
  }
  // The test follows the append, so the buffer can pass its limit: 65,000 bytes and 1,000 more
  // make 66,000, which go out together.
  if (buffer_.size() >= kBufferSize) return flush();
  return Status(broken_ ? err::OsError : err::None);
}

Status ReportJob::flush() {
  if (!isOpen()) {
    buffer_.clear();
    setErrorCode(err::FileNotOpen);
    return Status(err::FileNotOpen);
  }
  if (broken_) {
    // Dropping the text keeps a failed job from growing its buffer for the rest of the run.
    buffer_.clear();
    setErrorCode(err::OsError);
    return Status(err::OsError);
  }
  if (temp_.isOpen()) {
    (void)temp_.writeAll(buffer_);  // the code is looked at below, for both ways
  } else {
    out_.write(buffer_);
  }
  buffer_.clear();
  if (ERRORCODE() != err::None) failed(ERROR());
  return currentStatus();
}

Status ReportJob::close() {
  if (!isOpen()) return Status(err::None);
  // Closing can set the error code anew, so the result of the flush is kept first.
  int code = flush().code();
  std::string why = ERROR();
  if (temp_.isOpen()) {
    if (temp_.close() != err::None) failed(ERROR());
  } else {
    out_.close();
    if (ERRORCODE() != err::None) failed(ERROR());
  }
  // Cleared only now, because failed() names the target in its message.
  target_.clear();
  // The first failure is the one the caller sees.
  if (code == err::OsError) {
    setOsError(why);
  } else if (code != err::None) {
    setErrorCode(code);
  }
  return currentStatus();
}

void ReportJob::failed(const std::string& why) {
  // The first message stays: neither a later failure nor a failed write after a fallback to PRN
  // replaces it.
  if (!broken_ && problem_.empty()) {
    std::string where = named(target_.empty() ? asked_ : target_);
    // Dropping the four characters of "the " lets the sentence begin with "The printer LPT1".
    problem_ = where.starts_with("the printer ")
                   ? "The " + where.substr(4) + " did not take the report (" + why + ")."
                   : "The report to " + where + " is incomplete: writing failed (" + why + ").";
  }
  broken_ = true;
}

void tellReportProblem(std::string_view text) {
  if (text.empty()) return;
  std::vector<std::string> lines = wrapText(text, 60);
  if (lines.empty()) lines.emplace_back();  // a text of blanks: one blank line
  int width = 0;
  for (const auto& l : lines) width = std::max(width, static_cast<int>(l.size()));
  // The prompt below is 24 characters long; the other 6 columns leave three on each side for
  // border and margin.
  width = std::max(width, 24) + 6;
  // Two lines of text make 6 rows: border, two lines, a blank, the prompt, border. The window then
  // starts at row (25 - 6) / 2 + 1 = 10.
  int rows = static_cast<int>(lines.size()) + 4;
  Screen notice{.rows = rows,
                .cols = width,
                .row = (25 - rows) / 2 + 1,
                .col = (kCols - width) / 2 + 1,
                .attr = 0x74};
  notice.items.push_back(Box{.rows = rows, .cols = width});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    notice.items.push_back(Label{.row = static_cast<int>(i) + 2, .col = 4, .text = lines[i]});
  }
  notice.items.push_back(
      Label{.row = rows - 1, .col = 4, .text = "Press a key to continue.", .attr = 0x7E});
  OpenScreen scr(notice);
  hideCursor();
  beep();
  // The key that dismisses the notice must not replace the last key the caller may still look at.
  int last = lastKey();
  ask();
  setLastKey(last);
}

}  // namespace quarv
