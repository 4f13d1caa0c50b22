// RPT_REFER: every reference note with its memo, in REF:BY_DESCRIPT order.
//
// Page header, 2 lines: [48 chars] CR LF LF CR
//   the report date at column 1, "Reference Information" at column 28
// Detail, 5 lines: [69 chars] LF LF CR [22 chars] LF LF CR [75 chars] CR LF CR
//   line 1: "Description :" at 1, REF:DESCRIPTION at 15 (40), "Date:" at 56,
//           REF:DATE at 62 in the month/day/year date format
//   line 2: "Reference Information:" at 1
//   line 3: memo line 1 of REF:COMMENTS at 1 (75)
// Memo line, 1 line: [75 chars] CR LF CR, one memo line at column 1 (75)
// Record separator, 1 line: CR LF CR.  End section: CR.
// Footer, 2 lines: LF CR [67 chars] CR LF CR FF CR
//   "PAGE" at column 60, the page number at column 65 (3, right-aligned)
#include "data/globals.h"
#include "data/referenc.h"
#include "reports/report_run.h"
#include "reports/reports.h"

namespace quarv {

void RPT_REFER() {
  static const ReportLayout r{
      .name = "RPT_REFER",
      .file = &REFERENC,
      .key = REFERENC.BY_DESCRIPT,
      .header = {{.length = 48,
                  .fields = {value(1, reportDate, Format::dateMDY())},
                  .labels = {{28, "Reference Information"}},
                  .end = "\r\n\n\r"}},
      .detail = {{.length = 69,
                  .fields = {text(15, REF.DESCRIPTION), value(62, REF.DATE, Format::dateMDY())},
                  .labels = {{1, "Description :"}, {56, "Date:"}},
                  .end = "\n\n\r"},
                 {.length = 22, .labels = {{1, "Reference Information:"}}, .end = "\n\n\r"},
                 {.length = 75,
                  .fields = {text(1, REF.COMMENTS, kMemoLineWidth)},
                  .end = "\r\n\r"}},
      .end = {{.end = "\r"}},
      .footer = {{.end = "\n\r"},
                 {.length = 67,
                  .fields = {value(65, GLO.NUMBER1, Format::number(3))},
                  .labels = {{60, "PAGE"}},
                  .end = "\r\n\r\f\r"}},
      .memo =
          ReportMemo{.memo = REF.COMMENTS.bytes.data(),
                     .count = 15,
                     .line = {{.length = 75, .fields = {text(1, reportMemoLine)}, .end = "\r\n\r"}},
                     .separator = {{.end = "\r\n\r"}}},
  };
  runReport(r);
}

}  // namespace quarv
