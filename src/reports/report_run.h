// The report run: the one procedure behind all nine reports, run over a
// layout table (reports/layouts/). Private to reports/.
//
// A run checks the user's level (CHKLOG, GLO.LVL_REPORT), lets the user
// choose the destination (GETDEVICE_), reads the layout's file in the order
// of its key, and writes the report text:
//
//   CR                               the opening pass
//   page header                      the report date in its first 8 characters
//   [group line]                     RPT_EMPSTAT: for the first record's status
//   per printed record:
//     detail                         the record's fields
//     [memo lines, separator]        the memo reports: memo lines 2 .. the last
//                                    that is not blank, then one empty line
//     [group end, group line]        RPT_EMPSTAT: when the next record's status
//                                    differs
//   [group end]                      RPT_EMPSTAT
//   end section                      CR
//   CR, footer                       every footer ends with FF CR
//   [banner]                         a stopped run: SHOWCANCEL_
//
// The bottom row shows the progress ("1,250 Records, 17 Processed, 16
// Printed,  [Ctrl-Esc] to Abort"); a key pressed meanwhile pauses the run
// ("[Ctrl-Esc] to abort.  Any other key to continue."), Ctrl-Esc stops it.
// The progress text and the look for a key are renewed for the first record
// and then at most every 10 ms, so that a long run spends its time reading
// and writing, never drawing or asking the terminal.
//
// The output goes to one ReportJob for the whole run (report_output.h). A
// report to the screen is written to a temporary file (temporary_file.h),
// shown by VIEW_ and deleted. When the output went elsewhere than asked, or
// not whole, the user is told before the menu comes back.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "reports/section.h"
#include "services/records/record_file.h"

namespace quarv {

// RPT_EMPSTAT's groups: a group line before the first record of each
// status, a group end after its last.
struct ReportGroups {
  const Text<6>* status;  // the field whose value makes the groups
  Section line;
  Section end;
};

// The memo reports: memo lines 2 .. count after the detail (which holds
// line 1), each copied into reportMemoLine and printed through `line`, then
// the separator.
struct ReportMemo {
  const char* memo;  // the memo buffer: count lines of 75 characters
  int count;
  Section line;
  Section separator;
};

struct ReportLayout {
  std::string_view name;  // the procedure's name, as logged
  RecordFile* file;
  Key key;
  bool (*prints)() = nullptr;  // the filter on the record buffer; all when null
  Section header, detail, end, footer;
  std::optional<ReportGroups> groups;
  std::optional<ReportMemo> memo;
  // The screen flag: the destination was the screen. Kept from one run of
  // the report to the next.
  mutable Byte screen = 0;
};

inline constexpr int kMemoLineWidth = 75;
// The memo line being printed.
extern Text<kMemoLineWidth> reportMemoLine;
// The report date of the page headers (a date number).
extern Long reportDate;

void runReport(const ReportLayout& layout);

// The cancellation banner, added to the end of the report output.
void SHOWCANCEL_();

// The clock of the progress line and the key poll (tests step it).
using ReportClock = std::chrono::steady_clock::time_point (*)();
void setReportClock(ReportClock clock);

}  // namespace quarv
