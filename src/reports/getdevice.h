// GETDEVICE_: the dialog in which a report's user chooses where the report
// goes: a printer port, the screen or a disk file.
//
// The caller sets GLO.ACTION to 2; on return GLO.ACTION is 0 when the user
// confirmed with Enter on "Press <Enter> to begin" (then GLO.DEVICE names
// the destination: "LPT1" .. "LPT4", "CON" for the screen, or the file name
// as typed, and the screen flag is 1 exactly for the screen), and anything
// else when the user gave up with Esc or Ctrl-Esc. The destination choice is
// offered again at the next call; port and file name start empty.
//
// What runs is what the screen shows: GLO.DEVICE and the flag are set from
// the destination, port and name on the screen when the user confirms, so a
// port or a name left from a destination the user went back on never counts.
// A file name is refused (with a message and a beep, input staying in the
// name) when it ends in ".DAT" in any case, or names a file of the
// installation ("Cannot be a program file"): a data file or its journal,
// "ERROR.LOG", "QUARV.HLP" or the
// settings file.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "services/values/fields.h"

namespace quarv {

void GETDEVICE_(Byte& screenFlag);

// The message for a disk name that may not be written, "" for one that
// may (a leading "+" and trailing blanks do not count).
std::string refusedDiskName(std::string_view name);

// The files of the installation, where they are: the data files with their
// journals, "ERROR.LOG", "QUARV.HLP" here and beside the program, and the
// settings file. No report output may go to one of them.
std::vector<std::filesystem::path> installationFiles();

}  // namespace quarv
