// The browse lists, called from the menus.
#pragma once

namespace quarv {

void SHO_LASTNAME();  // DIRECT by last name
void SHO_DEPART();    // DIRECT by department
void SHO_PHONE();     // DIRECT by extension
void SHO_LOCATION();  // DIRECT by location
void SHO_EMPSTAT();   // DIRECT by employment status
void SHO_DIRECTRY();  // DIRECT by last name, for the operator
// The procedure MISCNBRS, by description; its name belongs to the file.
void SHO_MISCNBRS();
void SHO_REFER();    // REFERENC by description
void SHO_LAST();     // ADDRESS by last name
void SHO_COMPANY();  // ADDRESS by company

}  // namespace quarv
