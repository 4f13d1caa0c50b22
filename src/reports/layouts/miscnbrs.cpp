// RPT_MISCNBRS: every miscellaneous number, in MIS:BY_DESC order.
//
// Page header, 3 lines: [50 chars] LF LF CR [69 chars] CR LF CR
//   the report date at column 1, "Report of Misc numbers" at column 29;
//   the column headings from column 1
// Detail, 1 line: [79 chars] CR LF CR
//   COLUMN  WIDTH  FIELD
//        1     40  MIS:DESCRIPTION
//       44     12  MIS:PHONENBR
//       60     20  MIS:COMMENTS
// End section: CR.
// Footer, 2 lines: LF CR [44 chars] CR LF CR FF CR
//   "PAGE" at column 37, the page number at column 42 (3, right-aligned)
#include "data/miscnbrs.h"

#include "data/globals.h"
#include "reports/report_run.h"
#include "reports/reports.h"

namespace quarv {

void RPT_MISCNBRS() {
  static const ReportLayout r{
      .name = "RPT_MISCNBRS",
      .file = &MISCNBRS,
      .key = MISCNBRS.BY_DESC,
      .header = {{.length = 50,
                  .fields = {value(1, reportDate, Format::dateMDY())},
                  .labels = {{29, "Report of Misc numbers"}},
                  .end = "\n\n\r"},
                 {.length = 69,
                  .labels = {{1,
                              "Description                                Phone number      "
                              "Comments"}},
                  .end = "\r\n\r"}},
      .detail = {{.length = 79,
                  .fields = {text(1, MIS.DESCRIPTION), text(44, MIS.PHONENBR),
                             text(60, MIS.COMMENTS)},
                  .end = "\r\n\r"}},
      .end = {{.end = "\r"}},
      .footer = {{.end = "\n\r"},
                 {.length = 44,
                  .fields = {value(42, GLO.NUMBER1, Format::number(3))},
                  .labels = {{37, "PAGE"}},
                  .end = "\r\n\r\f\r"}},
  };
  runReport(r);
}

}  // namespace quarv
