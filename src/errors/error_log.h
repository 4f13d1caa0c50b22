// The error log "ERROR.LOG": one comma-separated text line per fatal
// error, appended in the current directory and never read by the program.
//
//   #  FIELD       WRITTEN AS
//   1  date        "YY/MM/DD", quoted
//   2  time        " H:MM" or "HH:MM", quoted; 24:00 in the first minute
//                  after midnight
//   3  error code  decimal number, not quoted
//   4  error text  its first 32 characters, quoted
//   5  location    its first 15 characters, quoted
//
// Fields are separated by "," alone; a double quote inside a text becomes
// a blank; trailing blanks of each field are removed, leading ones stay;
// the line ends with CR LF. Error 35 at 9:05 on 5 January 2026 without a
// location:  "26/01/05"," 9:05",35,"RECORD NOT FOUND",""
#pragma once

#include <string>
#include <string_view>

namespace quarv {

inline constexpr const char* kErrorLogName = "ERROR.LOG";
inline constexpr std::size_t kErrorTextKept = 32, kLocationLogged = 15;

// The line for a date number, a time number, a code, its text and a
// location, CR LF included.
std::string errorLogLine(long date, long time, int code, std::string_view text,
                         std::string_view location);

// Appends the line to the file and forces it to disk before returning, so
// that the line survives whatever happens next. false when the file could
// be neither opened nor created; nothing else is told.
bool appendErrorLog(const std::string& line, const char* path = kErrorLogName);

}  // namespace quarv
