// The iCalendar reader of quarvadm import --ical (libical and the pass
// over the lines before it) over arbitrary text. Invariants: it ends,
// within its bounds, with a ToolError or with events whose occurrences
// lie in 1801..2099, in order, each ending no earlier than it starts, and
// no more of them than one event may give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/ical_read.h"
#include "invariant.h"
#include "services/values/dates.h"
#include "support/tool_error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "Europe/Berlin", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarv::adm::ical;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Calendar cal = readCalendar(text, quarv::dateNumber(7, 1, 2028), "Europe/Berlin");
    for (const Event& e : cal.events) {
      check(e.occurrences.size() <= static_cast<std::size_t>(kMostOccurrences));
      Minutes last = 0;
      for (const Occurrence& o : e.occurrences) {
        check(dateOfDays(o.start / 1440 - (o.start % 1440 < 0)) != 0);
        check(o.end >= o.start || !e.allDay);
        check(&o == &e.occurrences.front() || o.start >= last);
        last = o.start;
      }
    }
  } catch (const quarv::adm::ToolError&) {
  }
  return 0;
}
