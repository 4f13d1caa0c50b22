// Stand-ins until these procedures are built: each shows a notice.
#include "errors/not_available.h"
#include "reports/view.h"

namespace quarv {

void VIEW_(std::string_view) { notAvailable("VIEW_"); }

}  // namespace quarv
