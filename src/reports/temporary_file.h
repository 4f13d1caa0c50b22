// The temporary file of a report to the screen: "$T" followed by six
// random digits (100000 to 999999) and ".TMP", in the data directory (the
// current directory). It is made new, for this user alone (mode 0600),
// never through a file or link that is already there: a name that exists
// is drawn again.
//
// The file is deleted on every way out of the program while it exists: by
// the report run when the viewer is done, by the end of the program (a
// fatal error, a normal end, a termination signal that ends the program),
// and by the handlers of the signals that end it at once (a crash, a second
// termination signal), which delete it before the signal takes its course.
#pragma once

#include <string>

#include "services/values/error.h"

namespace quarv {

class TemporaryReportFile {
 public:
  // Makes the file; on failure ok() is false and failure() says why.
  TemporaryReportFile();
  // Deletes the file if it still exists.
  ~TemporaryReportFile();
  TemporaryReportFile(const TemporaryReportFile&) = delete;
  TemporaryReportFile& operator=(const TemporaryReportFile&) = delete;

  bool ok() const { return fd_ >= 0 || made_; }
  const std::string& name() const { return name_; }
  const std::string& failure() const { return failure_; }
  // A descriptor of the file for writing, which the caller closes; -1 (and
  // failure() says why) when none can be had. The file's own descriptor
  // stays open for reading the report back (fd()).
  int writer();
  int fd() const { return fd_; }
  // Deletes the file through the descriptor held: its text is emptied
  // (whatever name may still reach it) and the name removed (also when
  // another file was put in its place); sets the error code.
  Status remove();
  // The file is gone: nothing is left to do.
  void forget();

 private:
  std::string name_;
  std::string failure_;
  int fd_ = -1;
  bool made_ = false;
  int endHandler_ = 0;
};

}  // namespace quarv
