// CHKERR: the program's answer to a failure that a procedure does not
// handle itself. Called right after an operation that must succeed: when
// the error code is 0 it returns at once; otherwise it appends a line to
// "ERROR.LOG" (error_log.h) and forces it to disk, shows the error window
// with the error text and the location, beeps three times, waits for a
// key and ends the program with exit code 1. It never returns after a
// failure.
#pragma once

#include <string_view>

#include "services/values/error.h"

namespace quarv {

// location: where the call is, as "VIEW_/177" (its first 25 characters
// count: 15 go to the log, the window shows them all); blank for most
// callers.
void CHKERR(std::string_view location = "");
// The same for the status of the operation that had to succeed: a failure
// is logged and shown as that status's, whatever the error code has become
// since.
void CHKERR(Status status, std::string_view location = "");

// The end tests of a loop over a record file with their failure checked:
// true at the end of the order; a read ahead that failed goes to CHKERR,
// never taken for an end.
template <class File>
bool CHKEOF(const File& file, std::string_view location = "") {
  bool end = false;
  CHKERR(file.atEOF(end), location);
  return end;
}
template <class File>
bool CHKBOF(const File& file, std::string_view location = "") {
  bool end = false;
  CHKERR(file.atBOF(end), location);
  return end;
}

// The same end for a failure whose cause the program knows and can say in
// a sentence (settings that belong to another directory): the log line is
// CHKERR's, with the error code in force; the window shows the sentence in
// place of its message and the box with the error text.
[[noreturn]] void stopExplained(std::string_view explanation, std::string_view location = "");

}  // namespace quarv
