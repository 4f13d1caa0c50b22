// For death tests of a failure that must end in the error check: the child
// hands its error log to standard error as it ends, and the test matches
// the line the error check wrote there (date, time, code, text, location).
//
//   EXPECT_EXIT(
//       {
//         showErrorLogAtEnd();
//         ... the procedure, with a fault injected ...
//       },
//       ::testing::ExitedWithCode(1), errorLogLineOf(err::RecordHeld, "VIEW_/546"));
#pragma once

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "services/values/program_end.h"

namespace quarv::test {

// ERROR.LOG of the current directory, to standard error at the end.
inline void showErrorLogAtEnd() {
  onProgramEnd([] {
    std::ifstream in("ERROR.LOG");
    std::cerr << in.rdbuf() << std::flush;
  });
}

// A pattern of the log line of that code and location (any text).
inline std::string errorLogLineOf(int code, std::string_view location) {
  return "\"," + std::to_string(code) + ",\"[^\"]*\",\"" + std::string(location) + "\"";
}

}  // namespace quarv::test
