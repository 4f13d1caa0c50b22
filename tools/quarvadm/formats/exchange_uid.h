// The UIDs that the vCard and iCalendar exports give their cards and events:
// a keyed digest of what the record is (its file and pointer, a day and
// slot) under the installation's hand-over secret, written as a random
// UUID. The same record gets the same UID from one export to the next, and
// no other installation gives it.
#pragma once

#include <string>
#include <string_view>

namespace quarv::adm {

// "1b4e28ba-2fa1-41d2-883f-0016d3cca427" for what `subject` names; `purpose`
// keeps the UIDs of the two formats apart.
std::string installationUuid(std::string_view purpose, std::string_view subject);

}  // namespace quarv::adm
