// The report viewer: shows a report text file on the whole screen, pages,
// scrolls sideways and searches it. The report run calls it for the screen
// destination with the name of its temporary file and deletes that file
// afterwards; the viewer reads the file and never writes to it.
#pragma once

#include <string_view>

namespace quarv {

void VIEW_(std::string_view fileName);
// The same for a report file this program has open: it is read through
// the descriptor, never opened by name again.
void VIEW_(int fd);

}  // namespace quarv
