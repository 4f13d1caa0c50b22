// REPORTS: the report menu, under the file management menu. Its level is
// its own number, not a setting.
#include "reports/reports.h"
#include "shell/menus.h"

namespace quarv {
namespace {

Text<32> choice;
constexpr Byte kLevel = 7;

const Screen kReportMenu = menu::pullDown(
    20, 33, 4, 8, 0x1F, "REPORT MENU", "REPORTMN", 5, 8,
    {"by Last name", "by Department", "by Phone number", "by Location", "by Employment Status",
     "by misc other numbers", "by reference information", "Return to prior menu"},
    &choice, true);

}  // namespace

void REPORTS() {
  menu::run({.name = "REPORTS",
             .level = [] { return kLevel; },
             .screen = kReportMenu,
             .items = {RPT_LASTNAME, RPT_DEPART, RPT_PHONENO, RPT_LOCATION, RPT_EMPSTAT,
                       RPT_MISCNBRS, RPT_REFER, nullptr},
             .arrowsLeave = true});
}

}  // namespace quarv
