// The values of a record as CSV holds them, in UTF-8, column by column:
//
//   FIELD MEANS          EXPORT WRITES                IMPORT TAKES
//   text                 the text, trailing blanks    a text of the field's width
//                        left out
//   number               decimal                      a whole number of the type's range
//   date number          YYYY-MM-DD, "" for no date   YYYY-MM-DD, a date number, ""
//   time number          HH:MM:SS ("HH:MM:SS.hh" when HH:MM:SS[.hh], HH:MM, a time
//                        the hundredths are not 0),   number, ""
//                        "" for no time
//   date text (8)        YYYY-MM-DD                   YYYY-MM-DD, month/day/year
//   memo                 its lines joined by line     lines of the memo's width, or
//                        breaks, trailing blanks and  one text that fills it from its
//                        empty last lines left out    start
//
// A stored value that is no valid date or time is written as it stands
// (the number, the text), so an export never loses what a file holds.
#pragma once

#include <string>
#include <string_view>

#include "data/field_access.h"

namespace quarv::adm {

// A valid date number as YYYY-MM-DD; a valid time number as HH:MM:SS, with
// ".hh" when the hundredths are not 0.
std::string isoDate(long date);
std::string isoTime(long time);
// YYYY-MM-DD (month and day of one or two digits) of a date that exists in
// 1801..2099 as its date number; 0 for anything else.
long fromIsoDate(std::string_view text);
// HH:MM, HH:MM:SS or HH:MM:SS.hh as a time number; 0 for anything else.
long fromIsoTime(std::string_view text);

// A memo whose lines are `width` characters as UTF-8 text: each line
// without its trailing blanks, joined by line breaks, the empty lines at
// the end left out.
std::string memoText(std::string_view cp437, int width);

std::string csvValue(const FileLayout& layout, const char* record, const char* memo,
                     const Column& column);

// Sets the column; returns what is wrong with the value ("APP:DATE: not a
// date (YYYY-MM-DD)"), leaving the column as it was, or "" when it was set.
std::string setCsvValue(const FileLayout& layout, char* record, char* memo, const Column& column,
                        std::string_view utf8);

}  // namespace quarv::adm
