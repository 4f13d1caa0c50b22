// GET_APPTS: the screen of one day. 48 half-hour slots in three blocks of
// 18 rows, a line that tells whether the day has notes, F6 to print the
// day's list, F7 to edit the notes, Tab four hours on, F10 to save.
//
// The slots show and take 17 of their 40 characters. A save writes only
// the slots (and notes) changed on screen, into the day as it is stored at
// that moment, so that a longer stored text is never cut and what another
// station saved meanwhile in other slots is kept; a slot that both
// changed is not overwritten: the save is refused with "Changed By Another
// user/station" and the screen shows the other station's text there.
// Printing works on a copy of the day as stored, so it never replaces what
// the user typed or edited.
#include <algorithm>
#include <array>
#include <string>

#include "calendar/appointment_list.h"
#include "calendar/calendar.h"
#include "calendar/slots.h"
#include "data/appts.h"
#include "errors/chkerr.h"
#include "services/screen/dialogs.h"
#include "services/screen/open_screen.h"
#include "services/values/display.h"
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
constexpr const char* kChangedByAnother = "Changed By Another user/station";

// Row 24: the keys of the screen.
struct HelpLabel {
  int col;
  const char* text;
};
constexpr HelpLabel kHelpLine[] = {{3, "F6 to print today"},
                                   {23, "F7 to view/create/edit notes"},
                                   {54, "F10 to Save"},
                                   {69, "ESC to exit"}};
constexpr std::uint8_t kFrameAttr = 0x1F;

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
  it.push_back(Paint{.row = 1, .col = 1, .rows = kRows, .cols = kCols, .attr = kFrameAttr});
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
  for (const HelpLabel& h : kHelpLine) it.push_back(Label{.row = 24, .col = h.col, .text = h.text});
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
// buffer is then clear apart from the date). Only a record that is not
// there makes a new day: any other failure goes to the error check.
bool readDay(long date) {
  APPTS.clearBuffer();
  APP.DATE = static_cast<std::int32_t>(date);
  const Status read = APPTS.GET(APPTS.DATE_KEY);
  if (read.ok()) return true;
  if (!read.is(err::RecordNotFound)) CHKERR(read);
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

// The help line, or in its place a notice until the next key.
void showHelpLine() {
  paint(24, 2, 1, kCols - 2, kFrameAttr);
  blank(24, 2, 1, kCols - 2);
  for (const HelpLabel& h : kHelpLine) write(24, h.col, h.text);
}
void showNotice(std::string_view text) {
  blank(24, 2, 1, kCols - 2);
  write(24, 2, centre(std::string(text), kCols - 2));
  beep();
}

enum class Saved { Written, Refused, Failed };

// F10: the slots and notes changed on screen since `opened` was read,
// written into the day as stored now. Holding the file first makes the
// read and the write one step against every other station. A slot (or the
// notes) that another station changed too is left as stored and the save
// refused: `opened` becomes the stored day and the buffer the stored day
// with this screen's other changes, for the user to look at and save
// again. Written: the buffer is the record on file.
Saved saveDay(AppRecord& opened) {
  AppRecord edited = APP;
  std::array<bool, kTimeSlots> changed{};
  for (int k = 1; k <= kTimeSlots; ++k) {
    Text<40>& text = edited.APPOINTMENT[k - 1];
    std::string screen = readScreen(slotRow(k), slotCol(k), kSlotWidth);
    if (screen != shownText(text)) text = left(screen);
    changed[k - 1] = !(text == opened.APPOINTMENT[k - 1]);
  }
  const bool notesChanged = !(edited.COMMENTS == opened.COMMENTS);

  if (!APPTS.HOLD()) return Saved::Failed;
  APPTS.clearBuffer();
  APP.DATE = edited.DATE;
  const int read = APPTS.GET(APPTS.DATE_KEY).code();
  const bool found = read == err::None;
  if (!found && read != err::RecordNotFound) {
    (void)APPTS.RELEASE();  // the read's failure is the one to tell
    setErrorCode(read);     // for the stop dialogue
    return Saved::Failed;
  }
  // A day deleted meanwhile (the purge of another station) is written
  // anew as this screen has it.
  AppRecord day = found ? APP : edited;
  bool refused = false;
  auto take = [&](auto& stored, const auto& was, const auto& mine) {
    if (!found || stored == mine) return;
    if (!(stored == was)) {
      refused = true;  // the other station's text stays
      return;
    }
    stored = mine;
  };
  for (int k = 1; k <= kTimeSlots; ++k) {
    if (changed[k - 1])
      take(day.APPOINTMENT[k - 1], opened.APPOINTMENT[k - 1], edited.APPOINTMENT[k - 1]);
  }
  if (notesChanged) take(day.COMMENTS, opened.COMMENTS, edited.COMMENTS);
  if (refused) {
    (void)APPTS.RELEASE();  // nothing written; a failure shows at the next read
    opened = APP;           // the day as stored now
    APP = day;              // with what this screen changed where the other did not
    return Saved::Refused;
  }
  day.AM = 0;
  day.PM = 0;
  for (int k = 1; k <= kTimeSlots; ++k)
    if (!day.APPOINTMENT[k - 1].blank()) ++(k <= kMorningSlots ? day.AM : day.PM);
  APP = day;
  const Status written = found ? APPTS.PUT() : APPTS.ADD();  // either ends the hold
  return written ? Saved::Written : Saved::Failed;
}

}  // namespace

void GET_APPTS(long date) {
  OpenScreen scr(kDay);
  dayDate = static_cast<std::int32_t>(date);
  dayName = std::string_view(kDayNames).substr(9 * (date % 7), 9);

  readDay(date);
  AppRecord opened = APP;
  setNotesLine();
  auto showSlots = [&] {
    const int current = slot;
    for (int k = 1; k <= kCells; ++k) {
      if (k <= kTimeSlots) slotTexts[k - 1] = APP.APPOINTMENT[k - 1].view();
      slot = k;
      scr.show(kSlots);
    }
    slot = current;
  };
  slotTexts = {};
  slot = 1;
  showSlots();
  scr.showDisplays();
  bool noticeShown = false;

  for (;;) {
    clearAlerts();
    alert(key::Esc);
    alert(key::CtrlEnter);
    alert(key::F(6));
    alert(key::F(7));
    alert(key::Tab);
    while (pendingKey() != 0) ask();
    scr.accept();
    if (noticeShown) {
      showHelpLine();
      noticeShown = false;
    }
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
        switch (saveDay(opened)) {
          case Saved::Written:
            return;
          case Saved::Refused:
            showSlots();
            setNotesLine();
            scr.showDisplays();
            showNotice(kChangedByAnother);
            noticeShown = true;
            break;
          case Saved::Failed:
            stopDialogue(ERROR());
            readDay(date);  // the month shows what is on file
            return;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace quarv
