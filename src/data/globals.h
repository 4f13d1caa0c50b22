// The global variables shared by all procedures, besides the record
// buffers of the data files. GLO:USERID is GLO.USERID. They hold their
// initial values from the start of the program; the required levels and
// the switches are never changed.
#pragma once

#include <cstdint>
#include <functional>

#include "services/values/fields.h"

namespace quarv {

// GLO.ACTION: what a list asks of its update form, or a report of its
// chooser; the callee sets Done once it carried the request out.
namespace action {
inline constexpr int Done = 0, Add = 1, Change = 2, Delete = 3;
}

struct Globals {
  // The signed-on user.
  Text<10> USERID;     // user id of the signed-on user
  Byte USERLEVEL = 0;  // that user's level; smaller is more authority

  // The access-log check (CHKLOG).
  Text<30> MENUCHOICE;  // name of the next access-log record
  Byte NEEDLEVEL = 0;   // level required by the next check; 0 = none
  Byte LVL_BROWSE = 9;  // required levels, never changed
  Byte LVL_SPARE = 9;
  Byte LVL_FORM = 8;
  Byte LVL_REPORT = 7;
  Byte LVL_ADD = 6;
  Byte LVL_CHANGE = 6;
  Byte LVL_DELETE = 6;
  Byte NEED_ADD = 0;  // working copies of the last three in a form
  Byte NEED_CHANGE = 0;
  Byte NEED_DELETE = 0;
  Byte CHECKLEVELS = 1;           // 1: compare levels
  Byte LOGACCESS = 1;             // 1: write access-log records
  Text<6> LOGACT;                 // "LogON", "Add", "Update", "Delete"
  Text<8> PROGRAMID;              // written into every access-log record
  Text<8> THISPROGRAM{"direct"};  // source of PROGRAMID

  // Between a browse list and its form, a report and its chooser.
  std::int16_t ACTION = 0;  // an action:: request; action::Done when carried out
  Text<30> MESSAGE;         // action line of a form, chooser and viewer
  Text<40> DEVICE;          // output destination of a report
  int NUMBER1 = 0;          // decimal, 3 digits: page number of a report
  int NUMBER2 = 0;          // decimal, 3 digits: line number of a report

  // The mouse.
  Byte MOUSESTATUS = 0;  // 0 when a mouse is in use
  Byte MOUSESENS1 = 64;
  Byte MOUSESENS2 = 64;
  std::int32_t MOUSEKEY1 = 0x1C0D;
  std::int32_t MOUSEKEY2 = 0x1C0A;
  std::int32_t MOUSEKEY3 = 0x011B;

  // Belong to the groups above; not used.
  Text<25> INFO1;
  Text<25> INFO2;
  Text<12> INFO3;
  std::int32_t MOUSEKEY4 = 0;
  std::int32_t MOUSEKEY5 = 0;
};

extern Globals GLO;

// The state a run builds up: GLO, the data files (open or not, their paths
// and keys, their buffers) and what a procedure keeps for the whole run
// and registers here (the browses' saved copies). resetRunState() puts it
// all back as a run starts: every file closed, at its own name in the
// current directory, without a key. Each test begins with it, so that no
// test sees what another left behind, in whatever order they run.
void onRunReset(std::function<void()> reset);
void resetRunState();

}  // namespace quarv
