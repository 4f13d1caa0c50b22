// GET_APPTS: the screen of one day. 48 half-hour slots in three blocks of
// 18 rows, a line that tells whether the day has notes, F6 to print the
// day's list, F7 to edit the notes, Tab four hours on, F10 to save.
//
// The slots show and take 17 of their 40 characters. A save writes only
// the slots whose text was changed on screen, so that a longer stored text
// is never cut by saving the day; printing works on a copy of the day as
// stored, so it never replaces what the user typed or edited.
#include <algorithm>
#include <array>
#include <string>

#include "calendar/appointment_list.h"
#include "calendar/calendar.h"
#include "calendar/slots.h"
#include "data/appts.h"
#include "services/screen/dialogs.h"
#include "services/screen/open_screen.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

using calendar::kMorningSlots;
using calendar::kTimeSlots;
using calendar::slotTime;

constexpr int kCells = 54;      // slots 49 .. 54 have no time and are never saved
constexpr int kBlockRows = 18;  // slots per block
constexpr int kSlotWidth = 17;  // characters a slot shows and takes
constexpr int kTabSlots = 8;    // Tab: four hours further
const char kDayNames[] = " SUNDAY   MONDAY  TUESDAY  WEDNESDAYTHURSDAY  FRIDAY  SATURDAY ";

// The screen's variables.
Long dayDate;
Text<9> dayName;
std::array<Text<26>, 3> notesLine;
std::array<Text<40>, kCells> slotTexts;  // what the slot cells show
int slot = 1;                            // the slot that takes input

int slotRow(int k) { return 5 + (k - 1) % kBlockRows; }
int slotCol(int k) { return 9 + 27 * ((k - 1) / kBlockRows); }

Screen dayScreen() {
  Screen s{.attr = 0x6F, .help = "APPOINT"};
  auto& it = s.items;
  it.push_back(Paint{.row = 1, .col = 1, .rows = kRows, .cols = kCols, .attr = 0x1F});
  it.push_back(Paint{.row = 5, .col = 2, .rows = kBlockRows, .cols = kCols - 2, .attr = 0x1E});
  it.push_back(Box{.rows = kRows, .cols = kCols});
  it.push_back(Divider{.row = 4, .length = kCols});
  it.push_back(Divider{.row = 23, .length = kCols});
  it.push_back(Label{.row = 2, .col = 3, .text = "Appointments for: "});
  it.push_back(Label{.row = 3, .col = 3, .text = "Date: "});
  it.push_back(Display{.row = 3, .col = 9, .var = dayDate, .format = Format::dateMDY()});
  it.push_back(Label{.row = 3, .col = 21, .text = "Day: "});
  it.push_back(Display{.row = 3, .col = 26, .var = dayName, .attr = 0x1F});
  it.push_back(Display{.row = 2, .col = 21, .var = notesLine[0], .attr = 0x1E});
  it.push_back(Display{.row = 2, .col = 48, .var = notesLine[1], .attr = 0x1E});
  it.push_back(Display{.row = 3, .col = 38, .var = notesLine[2], .attr = 0x1E});
  // The time label of a slot: its 12-hour time up to the A or P.
  for (int k = 1; k <= kTimeSlots; ++k) {
    it.push_back(Label{.row = slotRow(k), .col = slotCol(k) - 7, .text = slotTime(k).substr(0, 6)});
  }
  it.push_back(Repeat{.row = 5,
                      .col = 9,
                      .var = slotTexts,
                      .format = Format::text(kSlotWidth),
                      .down = kBlockRows,
                      .across = 3,
                      .rowStep = 1,
                      .colStep = 27,
                      .count = kCells,
                      .index = slot,
                      .left = true});  // field 1
  it.push_back(Label{.row = 24, .col = 3, .text = "F6 to print today"});
  it.push_back(Label{.row = 24, .col = 23, .text = "F7 to view/create/edit notes"});
  it.push_back(Label{.row = 24, .col = 54, .text = "F10 to Save"});
  it.push_back(Label{.row = 24, .col = 69, .text = "ESC to exit"});
  return s;
}

const Screen kDay = dayScreen();
constexpr int kSlots = 1;

void setNotesLine() {
  if (APP.COMMENTS.blank()) {
    notesLine = {Text<26>(), Text<26>(), Text<26>("There are no NOTES today  ")};
  } else {
    notesLine = {Text<26>("           There Are NOTES"), Text<26>("for This Date             "),
                 Text<26>("  Press F7 to View/edit   ")};
  }
}

// What a slot showed when the screen opened.
std::string shownText(const Text<40>& stored) {
  return std::string(stored.view().substr(0, kSlotWidth));
}

// Reads the day's record into the buffer; false when it has none (the
// buffer is then clear apart from the date).
bool readDay(long date) {
  APPTS.clearBuffer();
  APP.DATE = static_cast<std::int32_t>(date);
  APPTS.GET(APPTS.DATE_KEY);
  if (ERRORCODE() == 0) return true;
  APPTS.clearBuffer();
  APP.DATE = static_cast<std::int32_t>(date);
  return false;
}

// The day as stored, read without touching the buffer that the screen
// works on.
AppRecord storedDay(long date) {
  AppRecord working = APP;
  readDay(date);
  AppRecord stored = APP;
  APP = working;
  return stored;
}

// F6: the stored day to the standard printer.
void printDay(long date) { calendar::printAppointmentList(storedDay(date)); }

// F10: the slots changed on screen into the buffer, the counts, and the
// write; true when the record is on file.
bool saveDay(bool existed) {
  APP.AM = 0;
  APP.PM = 0;
  for (int k = 1; k <= kTimeSlots; ++k) {
    Text<40>& stored = APP.APPOINTMENT[k - 1];
    std::string screen = readScreen(slotRow(k), slotCol(k), kSlotWidth);
    if (screen != shownText(stored)) stored = left(screen);
    if (!stored.blank()) ++(k <= kMorningSlots ? APP.AM : APP.PM);
  }
  if (existed) {
    // The day's record becomes the current one again (printing read it
    // too), with the edited buffer kept.
    AppRecord edited = APP;
    APPTS.GET(APPTS.DATE_KEY);
    bool found = ERRORCODE() == 0;
    APP = edited;
    if (found) {
      APPTS.PUT();
    } else {
      APPTS.ADD();  // gone meanwhile: the day is written anew
    }
  } else {
    APPTS.ADD();
  }
  return ERRORCODE() == 0;
}

}  // namespace

void GET_APPTS(long date) {
  OpenScreen scr(kDay);
  dayDate = static_cast<std::int32_t>(date);
  dayName = std::string_view(kDayNames).substr(9 * (date % 7), 9);

  bool existed = readDay(date);
  const AppRecord opened = APP;
  setNotesLine();
  for (int k = 1; k <= kCells; ++k) {
    slotTexts[k - 1] = k <= kTimeSlots ? APP.APPOINTMENT[k - 1].view() : "";
    slot = k;
    scr.show(kSlots);
  }
  scr.showDisplays();
  slot = 1;

  for (;;) {
    clearAlerts();
    alert(key::Esc);
    alert(key::CtrlEnter);
    alert(key::F(6));
    alert(key::F(7));
    alert(key::Tab);
    while (pendingKey() != 0) ask();
    scr.accept();
    switch (lastKey()) {
      case key::F(6):
        printDay(date);
        break;
      case key::Tab:
        // Four hours on; from the last four hours to the last slot.
        slot = std::max(slot, std::min(slot + kTabSlots, kTimeSlots));
        break;
      case key::Esc:
        APP = opened;  // nothing typed here or in the notes is kept
        return;
      case key::F(7):
        NOTES_FIELD();
        setNotesLine();
        scr.showDisplays();
        break;
      case key::CtrlEnter:
        if (!saveDay(existed)) {
          stopDialogue(ERROR());
          readDay(date);  // the month shows what is on file
        }
        return;
      default:
        break;
    }
  }
}

}  // namespace quarv
