// The two reports of the address book, every contact with its memo:
// RPT_ADDRLAST in ADD:BY_LAST order and RPT_ADDRCOMP in ADD:BY_COMPANY
// order.
//
// Page header, 2 lines: [first line] CR LF LF CR
//   the report date at column 1, the title at column 29; the first line is
//   47 characters (RPT_ADDRLAST) or 50 (RPT_ADDRCOMP)
// Detail, 13 lines: each text line ends LF CR, lines 9 and 11 LF LF CR (the
//   blank lines 10 and 12), the last line CR LF CR; RPT_ADDRLAST begins with
//   LF CR (a blank line 1). The lines are given below, column by column.
// Memo line, 1 line: [77 chars] CR LF CR, one memo line at column 3 (75)
// Record separator, 1 line: CR LF CR.  End section: CR.
// Footer: CR CR FF CR.
#include "data/address.h"

#include "reports/report_run.h"
#include "reports/reports.h"

namespace quarv {
namespace {

Section header(int length, std::string_view title) {
  return {{.length = length,
           .fields = {value(1, reportDate, Format::dateMDY())},
           .labels = {{29, title}},
           .end = "\r\n\n\r"}};
}

// Lines 8 to 13 of both details.
std::vector<ReportLine> commonTail() {
  return {
      {.length = 53,
       .fields = {text(14, ADD.EMAIL)},
       .labels = {{1, "E-Mail info:"}},
       .end = "\n\r"},
      {.length = 68,
       .fields = {text(14, ADD.COMMENT)},
       .labels = {{1, "Comment:"}},
       .end = "\n\n\r"},
      {.length = 20, .labels = {{1, "Special Information:"}}, .end = "\n\n\r"},
      {.length = 77, .fields = {text(3, ADD.ADDRMEMO, kMemoLineWidth)}, .end = "\r\n\r"},
  };
}

ReportLayout addressReport(std::string_view name, Key key, Section head,
                           std::vector<ReportLine> detail) {
  for (auto& l : commonTail()) detail.push_back(l);
  return {.name = name,
          .file = &ADDRESS,
          .key = key,
          .header = std::move(head),
          .detail = Section(detail),
          .end = {{.end = "\r"}},
          .footer = {{.end = "\r\r\f\r"}},
          .memo = ReportMemo{
              .memo = ADD.ADDRMEMO.bytes.data(),
              .count = 8,
              .line = {{.length = 77, .fields = {text(3, reportMemoLine)}, .end = "\r\n\r"}},
              .separator = {{.end = "\r\n\r"}}}};
}

}  // namespace

void RPT_ADDRLAST() {
  static const ReportLayout r =
      addressReport("RPT_ADDRLAST", ADDRESS.BY_LAST, header(47, "Report by LAST NAME"),
                    {
                        {.end = "\n\r"},
                        {.length = 61,
                         .fields = {text(12, ADD.LAST), text(32, ADD.FIRST), text(50, ADD.PHONE)},
                         .labels = {{1, "Last name:"}, {25, "First:"}, {43, "Phone:"}},
                         .end = "\n\r"},
                        {.length = 69,
                         .fields = {text(10, ADD.COMPANY), text(63, ADD.EXT)},
                         .labels = {{1, "Company:"}, {43, "Ext/intl dial code:"}},
                         .end = "\n\r"},
                        {.length = 79,
                         .fields = {text(10, ADD.ADDRESS1), text(50, ADD.PHONE2)},
                         .labels = {{1, "Address:"}, {43, "Alt #:"}},
                         .end = "\n\r"},
                        {.length = 59,
                         .fields = {text(10, ADD.ADDRESS2), text(48, ADD.FAX)},
                         .labels = {{43, "FAX:"}},
                         .end = "\n\r"},
                        {.length = 79,
                         .fields = {text(10, ADD.CITY), text(60, ADD.STATE)},
                         .labels = {{1, "City:"}, {43, "State/Province:"}},
                         .end = "\n\r"},
                        {.length = 69,
                         .fields = {text(10, ADD.COUNTRY), text(60, ADD.ZIPCODE)},
                         .labels = {{1, "Country:"}, {43, "Zip/Postal code:"}},
                         .end = "\n\r"},
                    });
  runReport(r);
}

void RPT_ADDRCOMP() {
  static const ReportLayout r =
      addressReport("RPT_ADDRCOMP", ADDRESS.BY_COMPANY, header(50, "Report by COMPANY NAME"),
                    {
                        {.length = 34,
                         .fields = {text(10, ADD.COMPANY)},
                         .labels = {{1, "Company:"}},
                         .end = "\n\r"},
                        {.length = 61,
                         .fields = {text(12, ADD.LAST), text(32, ADD.FIRST), text(50, ADD.PHONE)},
                         .labels = {{1, "Last name:"}, {25, "First:"}, {43, "Phone:"}},
                         .end = "\n\r"},
                        {.length = 69,
                         .fields = {text(10, ADD.ADDRESS1), text(63, ADD.EXT)},
                         .labels = {{1, "Address:"}, {43, "Ext/intl dial code:"}},
                         .end = "\n\r"},
                        {.length = 79,
                         .fields = {text(10, ADD.ADDRESS2), text(50, ADD.PHONE2)},
                         .labels = {{43, "Alt #:"}},
                         .end = "\n\r"},
                        {.length = 59,
                         .fields = {text(10, ADD.CITY), text(48, ADD.FAX)},
                         .labels = {{1, "City:"}, {43, "FAX:"}},
                         .end = "\n\r"},
                        {.length = 29,
                         .fields = {text(10, ADD.COUNTRY)},
                         .labels = {{1, "Country:"}},
                         .end = "\n\r"},
                        {.length = 69,
                         .fields = {text(18, ADD.STATE), text(60, ADD.ZIPCODE)},
                         .labels = {{1, "State/Province:"}, {43, "Zip/Postal code:"}},
                         .end = "\n\r"},
                    });
  runReport(r);
}

}  // namespace quarv
