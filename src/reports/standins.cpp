// Stand-ins until these procedures are built: each shows a notice.
#include "reports/reports.h"
#include "reports/view.h"

#include "errors/not_available.h"

namespace quarv {

void RPT_LASTNAME() { notAvailable("RPT_LASTNAME"); }
void RPT_DEPART() { notAvailable("RPT_DEPART"); }
void RPT_PHONENO() { notAvailable("RPT_PHONENO"); }
void RPT_LOCATION() { notAvailable("RPT_LOCATION"); }
void RPT_EMPSTAT() { notAvailable("RPT_EMPSTAT"); }
void RPT_MISCNBRS() { notAvailable("RPT_MISCNBRS"); }
void RPT_REFER() { notAvailable("RPT_REFER"); }
void RPT_ADDRLAST() { notAvailable("RPT_ADDRLAST"); }
void RPT_ADDRCOMP() { notAvailable("RPT_ADDRCOMP"); }

}  // namespace quarv
