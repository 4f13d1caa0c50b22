// The lines of a report as the viewer reads them: numbered in the order
// read, reading new lines only as far as they are asked for, with an index
// of where each numbered line starts, so that a line once passed is read
// again directly.
//
// Numbering. Lines are numbered from 1, except that of a run of blank
// lines (blanks only, or empty) only the first two are counted; the third
// and later ones of the run get no number and are skipped. The end of the
// file ends the last line when it has characters.
//
// The index file. Created exclusively (mode 0600) in the current directory
// (in the system's temporary folder, TMPDIR, when the current one may not
// be written) under a name "KEY#####.###" of digits that no other file
// has, and removed from the directory at once, so that it belongs to this
// viewer alone and is gone on every way out, a crash included. Its records:
//
//   OFFSET       SIZE  DESCRIPTION
//   (n - 1) * 8  8     byte position, counted from 1, at which line n
//                      starts in the report; signed, low byte first
//
// Records are written in batches; the newest ones are read from memory.
//
// Only regular files are read: a FIFO or a device may block or never end.
//
// Failures end the program through CHKERR with these locations: the index
// cannot be made "VIEW_/177", an index record cannot be read "VIEW_/584",
// a numbered line cannot be read again "VIEW_/586", new lines cannot be
// read "VIEW_/607", index records cannot be written "VIEW_/620".
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "reports/view_text.h"
#include "services/records/plain_file.h"

namespace quarv::view {

using LineNo = std::int64_t;
using Position = std::int64_t;  // bytes counted from 1
inline constexpr LineNo kLastLine = std::numeric_limits<LineNo>::max();

class ReportLines {
 public:
  ReportLines();
  ~ReportLines();
  ReportLines(const ReportLines&) = delete;
  ReportLines& operator=(const ReportLines&) = delete;

  // Opens the report for reading; false (the error code set) when it
  // cannot be opened or is not a regular file.
  bool open(const std::string& name);
  // The same for a report this program has open already (its own copy of
  // the descriptor; the file is read through it, never by name).
  bool open(int fd);
  // Makes the index; CHKERR "VIEW_/177" when it cannot.
  void createIndex();
  // Closes the report and the index.
  void close();

  LineNo known() const { return state_.number; }
  // Whether the report reads as UTF-8: told by its first bytes, at the
  // first read.
  bool utf8() const { return utf8_; }
  bool endReached() const { return state_.end; }

  // Line n into text; false when there is no line n. Reads and numbers new
  // lines up to n when n is beyond the lines known.
  bool read(LineNo n, LineText& text);
  // The first line from `from` on that holds the needle; 0 when none (the
  // end has then been reached).
  LineNo search(LineNo from, const Needle& needle);

  // Called now and then while new lines are read, so that the caller can
  // show that it is working; false from it stops the step. A stopped step
  // keeps what it numbered: every read() of a new line then finds none and
  // search() nothing, and stopped() tells why, until newStep().
  void onProgress(std::function<bool()> progress) { progress_ = std::move(progress); }
  bool stopped() const { return stopped_; }
  void newStep() { stopped_ = false; }

 private:
  struct ScanState {
    Position next = 1;  // where the next line starts
    LineNo number = 0;  // of the last line numbered
    int blankRun = 0;   // blank lines just counted in a row
    bool end = false;
  };
  // Numbers lines from state.next on until state.number reaches stopAt or
  // the file ends; records them in the index when `record`; stops after a
  // numbered line that holds the needle (its number goes into found).
  void scan(ScanState& state, LineNo stopAt, bool record, const Needle* needle, LineNo& found);
  // Numbers the line that starts at lineStart, unless it is the third or a
  // later blank line of a run (false: no number); records it when `record`.
  bool numberLine(ScanState& state, Position lineStart, bool blank, bool record);
  // Bytes of the report from a position on.
  struct Window {
    std::vector<char> bytes;
    Position start = 1;
    std::size_t size = 0;  // bytes read into it
    bool holds(Position p) const { return p >= start && p < start + Position(size); }
  };
  // Fills the window from position; the bytes read (0 at the end).
  std::size_t fill(Window& window, Position position, const char* location);
  // A line that does not fit in the window, from position: its bytes (line
  // feed included); its blankness and its rendered text as it goes.
  Position longLine(Window& window, Position position, BlankTest& blank, LineRenderer& renderer,
                    const char* location);
  void readAt(Position position, LineText& text);
  Position indexAt(LineNo n);
  void appendIndex(Position position) {
    if (pendingCount_ == kPendingRecords) flushIndex();
    pending_[pendingCount_++] = position;
  }
  void flushIndex();
  void reset();
  bool takeRegular();

  PlainHandle report_;
  PlainHandle index_;
  ScanState state_;
  Window scan_;   // large, for reading new lines and searching
  Window lines_;  // small, for reading numbered lines again
  static constexpr std::size_t kPendingRecords = 1 << 15;
  std::vector<std::int64_t> pending_;  // index records not yet written: the first pendingCount_
  std::size_t pendingCount_ = 0;
  LineNo written_ = 0;  // index records in the file
  LineRenderer renderer_;
  bool utf8_ = false;
  bool encodingKnown_ = false;
  NewlineFinder newlines_;
  std::function<bool()> progress_;
  bool stopped_ = false;
  bool scanning_ = false;  // within scan(): fill() may stop the step
};

// Opens a report file for reading without blocking (a FIFO nobody writes
// would hold the open); sets the error code and returns it, also when it
// is not a regular file (a FIFO, a device, a folder: nothing is kept open).
int openReportFile(PlainHandle& file, const std::string& name);

}  // namespace quarv::view
