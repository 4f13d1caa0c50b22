// The five reports of the staff directory: RPT_LASTNAME, RPT_DEPART,
// RPT_PHONENO, RPT_LOCATION (the people who are not FORMER, in the order of
// one key each) and RPT_EMPSTAT (everybody, in groups by status).
//
// Page header, 4 lines (RPT_LOCATION 5: three LF after the first line):
//   [first line] LF LF CR [column headings] CR LF LF CR
//   first line: the report date at column 1, the title at its column
// Detail, 1 line: [79 chars] CR LF CR
//   COLUMN  WIDTH  FIELD
//        1     12  DIR:LASTNAME
//       14     10  DIR:FIRSTNAM
//       25     14  DIR:ORGCODE
//       40     12  DIR:EXT
//       53     12  DIR:ALTEXT
//       66     14  DIR:LOCCODE
// Group line (RPT_EMPSTAT), 1 line: [28 chars] CR LF CR
//   "Employment status is:" at column 1, DIR:EMPSTAT at column 23, width 6
// Group end (RPT_EMPSTAT): CR.  End section: CR.  Footer: CR CR FF CR.
#include "data/direct.h"
#include "reports/report_run.h"
#include "reports/reports.h"

namespace quarv {
namespace {

bool notFormer() { return !(DIR.EMPSTAT == "FORMER"); }

Section header(int length, int titleCol, std::string_view title, std::string_view headings,
               std::string_view afterFirst = "\n\n\r") {
  return {{.length = length,
           .fields = {value(1, reportDate, Format::dateMDY())},
           .labels = {{titleCol, title}},
           .end = afterFirst},
          {.labels = {{1, headings}}, .end = "\r\n\n\r"}};
}

ReportLayout directoryReport(std::string_view name, Key key, Section head, bool all = false) {
  return {
      .name = name,
      .file = &DIRECT,
      .key = key,
      .prints = all ? nullptr : notFormer,
      .header = std::move(head),
      .detail = {{.length = 79,
                  .fields = {text(1, DIR.LASTNAME), text(14, DIR.FIRSTNAM), text(25, DIR.ORGCODE),
                             text(40, DIR.EXT), text(53, DIR.ALTEXT), text(66, DIR.LOCCODE)},
                  .end = "\r\n\r"}},
      .end = {{.end = "\r"}},
      .footer = {{.end = "\r\r\f\r"}}};
}

}  // namespace

void RPT_LASTNAME() {
  static const ReportLayout r = directoryReport(
      "RPT_LASTNAME", DIRECT.BY_LASTNAME,
      header(47, 29, "Report by LAST NAME",
             "LAST NAME    FIRST NAME   DEPARTMENT   PHONE NUMBER  ALT PHONE #    LOCATION"));
  runReport(r);
}

void RPT_DEPART() {
  static const ReportLayout r = directoryReport(
      "RPT_DEPART", DIRECT.BY_ORGCODE,
      header(45, 26, "Report by DEPARTMENT",
             "LAST NAME    FIRST NAME   DEPARTMENT   PHONE NUMBER ALT PHONE #    LOCATION"));
  runReport(r);
}

void RPT_PHONENO() {
  static const ReportLayout r = directoryReport(
      "RPT_PHONENO", DIRECT.BY_EXT,
      header(50, 29, "Report by PHONE NUMBER",
             "LAST NAME    FIRST NAME  DEPARTMENT    PHONE NUMBER ALT PHONE #    LOCATION"));
  runReport(r);
}

void RPT_LOCATION() {
  static const ReportLayout r = directoryReport(
      "RPT_LOCATION", DIRECT.BY_LOCCODE,
      header(47, 30, "Report by LOCATION",
             "LAST NAME    FIRST NAME  DEPARTMENT    PHONE NUMBER  ALT PHONE #    LOCATION",
             "\n\n\n\r"));
  runReport(r);
}

void RPT_EMPSTAT() {
  static const ReportLayout r = [] {
    ReportLayout l = directoryReport(
        "RPT_EMPSTAT", DIRECT.BY_EMPSTAT,
        header(53, 27, "Report by EMPLOYMENT STATUS",
               "LAST NAME    FIRST NAME  DEPARTMENT    PHONE NUMBER ALT PHONE #    LOCATION"),
        true);
    l.groups = ReportGroups{.status = &DIR.EMPSTAT,
                            .line = {{.length = 28,
                                      .fields = {text(23, DIR.EMPSTAT)},
                                      .labels = {{1, "Employment status is:"}},
                                      .end = "\r\n\r"}},
                            .end = {{.end = "\r"}}};
    return l;
  }();
  runReport(r);
}

}  // namespace quarv
