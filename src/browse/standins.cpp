// Stand-ins until these procedures are built: each shows a notice.
#include "browse/browse_lists.h"

#include "errors/not_available.h"

namespace quarv {

// Like its neighbours, it only passes a fixed name to notAvailable; no BrowseList is set up and
// browse is not called.
void SHO_LASTNAME() { notAvailable("SHO_LASTNAME"); }
void SHO_DEPART() { notAvailable("SHO_DEPART"); }
void SHO_PHONE() { notAvailable("SHO_PHONE"); }
void SHO_LOCATION() { notAvailable("SHO_LOCATION"); }
void SHO_EMPSTAT() { notAvailable("SHO_EMPSTAT"); }
void SHO_DIRECTRY() { notAvailable("SHO_DIRECTRY"); }
void SHO_MISCNBRS() { notAvailable("MISCNBRS"); }
void SHO_REFER() { notAvailable("SHO_REFER"); }
void SHO_LAST() { notAvailable("SHO_LAST"); }
// Takes and returns nothing, so a caller gets no result to test.
void SHO_COMPANY() { notAvailable("SHO_COMPANY"); }

}  // namespace quarv
