// DOS1: the operating-system utility functions of the program, built on
// their POSIX equivalents with the arguments, results, error codes and
// limits that the program's callers expect of them. The functions that
// report a result set the error code of services/values/error.h (0 when
// they start) and also return it; none of them stops the program except
// GODOS and BOOT, whose purpose that is.
//
// String arguments are copied first: trailing blanks removed, at most 128
// characters (see dos_text.h); a longer one is refused with the code each
// function names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarv {

// The normal end of the program (every registered end handler runs: the
// terminal is restored, files are closed) with this exit code; the parent
// receives its low byte.
[[noreturn]] void GODOS(int exitCode);

// Restarts the program: the normal end handlers run, then the same
// executable is started again in this process with the same arguments.
// A terminal program may not restart the computer, so restarting the
// program is the nearest sound meaning of BOOT. If the restart fails the
// program ends with exit code 1.
[[noreturn]] void BOOT();

// Hands a file to the system's print service (its standard client `lp`,
// default queue). 5 when the print service is not installed or refuses
// the file, 2 for a name over 128 characters or a file that is not there.
int SPOOL(std::string_view fileName);

// Directory entry buffer of SETDIR and NEXTDIR, at least 43 bytes:
//
//   OFFSET  SIZE  DESCRIPTION
//   0       21    search state (which search this buffer belongs to)
//   21      1     attribute: 01h read-only, 02h hidden, 04h system,
//                 10h directory, 20h archive (every plain file)
//   22      2     time of last change, DOS packed: hour<<11 | min<<5 | sec/2
//   24      2     date of last change, DOS packed: (year-1980)<<9 | month<<5 | day
//   26      4     size in bytes (4294967295 when larger)
//   30      13    name, blank-padded to 13 characters
//
// Numbers are little-endian. Names longer than 13 characters cannot be
// held and are passed over.
inline constexpr std::size_t kDirEntrySize = 43;
inline constexpr int kDirAttrOffset = 21, kDirTimeOffset = 22, kDirDateOffset = 24;
inline constexpr int kDirSizeOffset = 26, kDirNameOffset = 30, kDirNameSize = 13;

// Starts a directory search for a file pattern ("DIR/*.DAT"; the part
// after the last "/" may hold the wildcards * ? and [..], compared without
// regard to case; "*.*" matches every name) and puts the first match into
// the buffer. Directories are included. Results: 0; 2 no such file (no
// wildcard); 3 path not found or pattern over 128 characters;
// 5 directory not readable; 18 no file matches. A buffer under 43 bytes
// is refused with 13.
int SETDIR(std::string_view filePattern, std::span<char> entry);
// The next match of the search this buffer holds. The first call after
// SETDIR returns SETDIR's result without searching; 18 when no match is left.
int NEXTDIR(std::span<char> entry);

// Create or remove a directory. 3 path not found (or over 128 characters),
// 5 access denied (also: exists, not empty), 16 the current directory.
int MAKEDIR(std::string_view path);
int REMOVEDIR(std::string_view path);

// The main program hands over its arguments once at start-up.
void setCommandLine(int argc, const char* const* argv);
// The arguments after the program's name, each after one blank, at most
// 127 characters, trailing blanks removed: " -x FILE".
std::string COMMAND_LINE();

// The value of an environment variable; empty when not set, when the name
// is over 255 characters or when the value is over 128 characters. Names
// are compared in capitals ("path" finds PATH).
std::string ENVIRONMENT(std::string_view name);
// The same lookup over a given environment block (a null-terminated array
// of "NAME=value" texts).
std::string ENVIRONMENT(std::string_view name, const char* const* environment);

}  // namespace quarv
