// The reports, called from the report menu and the contact menu.
#pragma once

namespace quarv {

void RPT_LASTNAME();
void RPT_DEPART();
void RPT_PHONENO();
void RPT_LOCATION();
void RPT_EMPSTAT();
void RPT_MISCNBRS();
void RPT_REFER();
void RPT_ADDRLAST();
void RPT_ADDRCOMP();

}  // namespace quarv
