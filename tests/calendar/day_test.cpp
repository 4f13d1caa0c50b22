// The day screen: its layout, the counts of a save, what a save writes and
// what Esc leaves, the notes, Tab, and the printed list.
#include "calendar/calendar_fixture.h"
#include "services/values/text.h"
#include "support/error_check_end.h"

namespace quarv::test {
namespace {

using key::CtrlEnter;
using key::Down;
using key::Enter;
using key::Esc;
using key::F;
using key::Tab;

class Day : public CalendarTest {
 public:
  // Monday 19 January 2026.
  static long day() { return dateNumber(1, 19, 2026); }
  // The text a slot cell shows (17 characters).
  std::string slotCell(int k) const {
    return term.row(5 + (k - 1) % 18, 9 + 27 * ((k - 1) / 18), 17);
  }
  std::string notesLine() const {
    return term.row(2, 21, 26) + "|" + term.row(2, 48, 26) + "|" + term.row(3, 38, 26);
  }
  // Moves input from slot 1 to slot k (Down completes a slot and ends
  // the input pass, so each is a step of its own).
  void toSlot(int k) {
    for (int i = 1; i < k; ++i) step({Down});
  }
};

TEST_F(Day, TheScreen) {
  seedDay(day(), {{1, "Early"}, {48, std::string(40, 'x')}});
  step({Esc});
  GET_APPTS(day());
  EXPECT_EQ(term.row(2, 3, 18), "Appointments for: ");
  EXPECT_EQ(term.row(3, 3, 15), "Date:  1/19/26 ");
  EXPECT_EQ(term.row(3, 21, 14), "Day:  MONDAY  ");
  EXPECT_EQ(term.row(3, 38, 26), "There are no NOTES today  ");
  EXPECT_EQ(term.row(4, 1, 3), cp437("╠══"));
  // The time labels: the 12-hour time up to its A or P.
  struct Label {
    int row, col;
    std::string text;
  } labels[] = {{5, 2, "12:00A"},   {6, 2, "12:30A"},   {7, 2, " 1:00A"},   {22, 2, " 8:30A"},
                {5, 29, " 9:00A"},  {11, 29, "12:00P"}, {22, 29, " 5:30P"}, {5, 56, " 6:00P"},
                {16, 56, "11:30P"}, {17, 56, "      "}};  // no label after 23:30
  for (const Label& l : labels)
    EXPECT_EQ(term.row(l.row, l.col, 6), l.text) << l.row << "," << l.col;
  EXPECT_EQ(slotCell(1), "Early            ");
  EXPECT_EQ(slotCell(48), std::string(17, 'x'));
  EXPECT_EQ(term.picture(23, 25),
            "╠══════════════════════════════════════════════════════════════════════════════╣\n"
            "║ F6 to print today   F7 to view/create/edit notes   F10 to Save    ESC to exit║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝");
  EXPECT_EQ(term.attr(2, 3), 0x1F);
  EXPECT_EQ(term.attr(3, 38), 0x1E);
  EXPECT_EQ(term.attr(10, 9), 0x1E);
  EXPECT_EQ(term.attr(24, 3), 0x1F);
}

TEST_F(Day, MorningAndAfternoonCounts) {
  // Slot 1 (00:00), slot 24 (11:30), slot 25 (12:00), slot 48 (23:30).
  step({});
  typeStep("Midnight").key(Enter);  // input on slot 2
  step({key::PgDn});                // 20
  toSlot(5);                        // 24
  typeStep("Half past eleven").key(Enter);
  typeStep("Noon").key(Enter);  // 25
  step({Tab});                  // 33
  step({Tab});                  // 41
  step({Tab});                  // 48: the last of the day, not beyond
  typeStep("Late").key(CtrlEnter);
  GET_APPTS(day());
  auto r = onFile(day());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->APPOINTMENT[slotAt(0, 0) - 1].str(), "Midnight");
  EXPECT_EQ(r->APPOINTMENT[slotAt(11, 30) - 1].str(), "Half past eleven");
  EXPECT_EQ(r->APPOINTMENT[slotAt(12, 0) - 1].str(), "Noon");
  EXPECT_EQ(r->APPOINTMENT[slotAt(23, 30) - 1].str(), "Late");
  EXPECT_EQ(r->AM, 2);
  EXPECT_EQ(r->PM, 2);
  EXPECT_EQ(APP.AM, 2);  // the buffer holds the saved record
  EXPECT_EQ(APP.PM, 2);
}

TEST_F(Day, TabInTheLastFourHoursStopsAtTheLastSlot) {
  struct Case {
    int from, to;
  } cases[] = {{1, 9}, {40, 48}, {41, 48}, {48, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    term.clearScript();
    step({});
    if (c.from > 1) {
      step({key::PgDn});  // 19
      step({key::PgDn});  // 37
      toSlot(c.from - 36);
    }
    step({Tab});
    typeStep("here").key(CtrlEnter);
    GET_APPTS(day());
    ASSERT_TRUE(APP.APPOINTMENT[c.to - 1] == "here");
    APPTS.clearBuffer();
    APP.DATE = static_cast<std::int32_t>(day());
    APPTS.GET(APPTS.DATE_KEY);
    APPTS.DELETE();
  }
}

TEST_F(Day, ADayWithoutRecord) {
  step({Esc});
  GET_APPTS(day());
  EXPECT_EQ(notesLine(),
            std::string(26, ' ') + "|" + std::string(26, ' ') + "|There are no NOTES today  ");
  EXPECT_FALSE(onFile(day()));
  EXPECT_EQ(APP.DATE, day());

  term.clearScript();
  step({CtrlEnter});  // F10 with nothing typed writes the day all the same
  GET_APPTS(day());
  auto r = onFile(day());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->AM, 0);
  EXPECT_EQ(r->PM, 0);
}

TEST_F(Day, EscWritesNothingTypedHereOrInTheNotes) {
  seedDay(day(), {{3, "Kept"}}, "Old notes");
  step({});
  typeStep("Typed").key(Enter);
  step({F(7)});
  typeStep("New").key(CtrlEnter);  // notes taken, then the day left with Esc
  step({Esc});
  GET_APPTS(day());
  auto r = onFile(day());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->APPOINTMENT[0].str(), "");
  EXPECT_EQ(r->APPOINTMENT[2].str(), "Kept");
  EXPECT_EQ(r->COMMENTS.str(), "Old notes");
  EXPECT_EQ(APP, *r);  // the caller sees what is on file
}

TEST_F(Day, ASaveTakesOnlyTheSlotsChangedOnScreen) {
  std::string full = "Board meeting, room 4, bring the budget";  // 39 characters
  seedDay(day(), {{1, full}, {2, full}, {3, full}});
  step({});
  step({Enter});         // slot 1 completed unchanged
  step({key::CtrlEnd});  // slot 2 cleared and typed anew
  term.type("Moved").key(Enter);
  step({key::Del});  // slot 3: a character deleted
  term.key(CtrlEnter);
  GET_APPTS(day());
  auto r = onFile(day());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->APPOINTMENT[0].str(), full);
  EXPECT_EQ(r->APPOINTMENT[1].str(), "Moved");
  // What the slot showed, less its first character.
  EXPECT_EQ(r->APPOINTMENT[2].str(), full.substr(1, 16));
  EXPECT_EQ(r->AM, 3);
}

TEST_F(Day, TheCellsAfterTheLastSlotAreNotSaved) {
  step({key::PgDn});
  step({key::PgDn});
  step({key::PgDn});  // slot 54, no time of day
  typeStep("nowhere").key(CtrlEnter);
  GET_APPTS(day());
  auto r = onFile(day());
  ASSERT_TRUE(r);
  for (int k = 1; k <= 54; ++k) EXPECT_TRUE(r->APPOINTMENT[k - 1].blank()) << k;
  EXPECT_EQ(r->AM + r->PM, 0);
}

TEST_F(Day, NotesKeptAndLost) {
  struct Case {
    std::string what;
    std::string before;
    std::function<void(Day&)> notes;  // keys in the notes screen
    std::string saved;
    std::string line3;  // the notes line on the day screen afterwards
  } cases[] = {
      {"F10 in the notes: taken, and overwritten", "Old notes",
       [](Day& t) { t.typeStep("New").key(CtrlEnter); }, "New notes", "  Press F7 to View/edit   "},
      {"Esc in the notes keeps the notes before", "",
       [](Day& t) { t.typeStep("Call back").key(Esc); }, "", "There are no NOTES today  "},
      {"a completed box is stored before the Esc", "",
       [](Day& t) {
         t.typeStep("Call back");
         for (int i = 0; i < 18; ++i) t.term.key(Enter);  // down to row 18, column 1, and on
         t.term.key(Esc);
       },
       "Call back", "  Press F7 to View/edit   "},
      {"notes emptied", "Old", [](Day& t) { t.typeStep("   ").key(CtrlEnter); }, "",
       "There are no NOTES today  "},
  };
  long date = day();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++date;
    if (!c.before.empty()) seedDay(date, {}, c.before);
    term.clearScript();
    step({F(7)});
    c.notes(*this);
    std::string line;
    term.idle();
    term.then([&] {
      present();
      line = term.row(3, 38, 26);
    });
    term.key(CtrlEnter);
    GET_APPTS(date);
    EXPECT_EQ(line, c.line3);
    auto r = onFile(date);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->COMMENTS.str(), c.saved);
    EXPECT_TRUE(insertMode());  // the typing mode from before the notes
  }
}

TEST_F(Day, TheNotesScreen) {
  seedDay(day(), {}, std::string(70, ' ') + "second line");
  step({F(7)});
  term.idle();
  runToTheEnd([&] { GET_APPTS(day()); });
  EXPECT_EQ(term.row(2, 33, 15), "NOTES/COMMENTS:");
  EXPECT_EQ(term.row(4, 5, 70), std::string(70, ' '));
  EXPECT_EQ(term.row(5, 5, 12), "second line ");
  EXPECT_EQ(term.row(23, 1, 2), cp437("╠═"));
  EXPECT_EQ(term.row(24, 13, 11), "F10 to SAVE");
  EXPECT_EQ(term.row(24, 57, 11), "ESC to Quit");
  EXPECT_EQ(term.attr(24, 57), 0x1E);
  EXPECT_EQ(term.attr(24, 66), 0x1E);
  EXPECT_EQ(term.attr(24, 67), 0x1F);
  EXPECT_EQ(term.attr(4, 5), 0x1E);
}

// The list as the printer gets it: the header, then one line per slot.
std::string header(const std::string& date) {
  return "Date " + date + std::string(19, ' ') +
         "Appointment List\n\n\n\rTime     Appointment\r\n\n\r";
}
std::string line(const std::string& time, const std::string& text) {
  std::string t = text;
  t.resize(40, ' ');
  return time + "  " + t + "\r\n\r";
}

TEST_F(Day, F6PrintsTheStoredDay) {
  std::string full = "Board meeting, room 4, bring the budget";
  seedDay(day(), {{1, "Stored"}, {25, full}}, "Old notes");
  step({});
  typeStep("Typed").key(Enter);  // not saved yet: not printed
  step({F(7)});
  typeStep("Edited notes").key(CtrlEnter);
  step({F(6)});
  step({CtrlEnter});
  GET_APPTS(day());

  std::string expected = header(" 1/19/26");
  for (int k = 1; k <= 48; ++k) {
    int minutes = (k - 1) * 30, h = minutes / 60 % 12;
    char time[8];
    std::snprintf(time, sizeof time, "%2d:%02d%s", h == 0 ? 12 : h, minutes % 60,
                  minutes < 720 ? "AM" : "PM");
    expected += line(time, k == 1 ? "Stored" : k == 25 ? full : "");
  }
  EXPECT_EQ(printed(), expected);
  // Printing kept what was typed and edited: the save has both.
  auto r = onFile(day());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->APPOINTMENT[0].str(), "TypedStored");
  EXPECT_EQ(r->COMMENTS.str(), "Edited notes");
}

TEST_F(Day, F6OnADayWithoutRecordPrintsTheEmptySlots) {
  step({});
  typeStep("Typed").key(Enter);
  step({F(6)});
  step({Esc});
  GET_APPTS(day());
  std::string out = printed();
  ASSERT_EQ(out.size(), header(" 1/19/26").size() + 48 * 52);
  EXPECT_EQ(out.find("Typed"), std::string::npos);
  EXPECT_EQ(out.substr(header(" 1/19/26").size(), 52), line("12:00AM", ""));
  EXPECT_EQ(out.substr(out.size() - 52), line("11:30PM", ""));
  EXPECT_FALSE(onFile(day()));
}

TEST_F(Day, AFailedSaveLeavesTheMonthShowingTheFile) {
  seedDay(today(), {{1, "On file"}});
  // The station's hold waits as usual; the day screen's write gives up soon.
  RecordFile::setLockWait(std::chrono::milliseconds(1000), std::chrono::milliseconds(50));
  Station<AppRecord> other(layouts::APPTS, path("APPTS.DAT"));
  step({Enter});  // today's cell
  step({});
  typeStep("One").key(Enter);
  typeStep("Two").key(Enter);
  term.then([&] {
    other.file().HOLD();  // another station holds the file: the write fails
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  });
  term.idle().key(CtrlEnter);
  std::string dialogue;
  term.then([&] { dialogue = utf8(term.text()); });
  term.key(Enter);  // the stop dialogue: continue
  term.then([&] { other.file().RELEASE(); });
  step({Esc});
  SHOW_CALNDAR();
  EXPECT_NE(dialogue.find("Program Stop"), std::string::npos) << dialogue;
  EXPECT_NE(dialogue.find("RECORD IS ALREADY HELD"), std::string::npos) << dialogue;
  // Thursday 15 January is at position 19: one appointment, as on file.
  EXPECT_EQ(cell(19), "    15    |1 APPT AM |          ");
  auto r = onFile(today());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->AM, 1);
  EXPECT_EQ(r->APPOINTMENT[1].str(), "");
}

// Only a day without record is a new day. A day that cannot be read (the
// file locked by another station, damaged, or a disk that fails) opens no
// empty day that F10 could write over it or beside it: the error check
// ends the program.
TEST_F(Day, ADayThatCannotBeReadEndsInTheErrorCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  seedDay(day(), {{1, "On file"}});
  for (int code : {err::RecordHeld, err::InvalidDataFile, err::OsError}) {
    EXPECT_EXIT(
        {
          showErrorLogAtEnd();
          APPTS.injectReadFault(code);
          step({CtrlEnter});
          GET_APPTS(day());
        },
        ::testing::ExitedWithCode(1), errorLogLineOf(code, ""))
        << code;
    ASSERT_EQ(records(), 1);
    EXPECT_EQ(onFile(day())->APPOINTMENT[0].str(), "On file");
  }
}

// Another station saves the same day while this screen is open: what it
// saved in other slots stays, one record holds the day, and the slots
// this screen changed are written.
TEST_F(Day, ASaveKeepsWhatAnotherStationSavedMeanwhile) {
  struct Case {
    std::string what;
    std::map<int, std::string> before;  // the day when the screen opened
  } cases[] = {{"a day on file", {{1, "Ours"}, {2, "Theirs"}}},
               {"a day that another station added meanwhile", {}}};
  long date = day();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++date;
    if (!c.before.empty()) seedDay(date, c.before);
    Station<AppRecord> other(layouts::APPTS, path("APPTS.DAT"));
    term.clearScript();
    step({key::CtrlEnd});
    term.type("Mine").key(Enter);  // slot 1
    term.then([&] {
      AppRecord r{};
      r.DATE = static_cast<std::int32_t>(date);
      if (auto stored = onFile(date)) r = *stored;
      r.APPOINTMENT[1] = "Theirs too";
      r.APPOINTMENT[2] = "New there";
      if (onFile(date)) {
        other.file().clearBuffer();
        other.rec.DATE = r.DATE;
        other.file().GET(other.file().key(0));
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        other.rec = r;
        other.file().PUT();
      } else {
        other.add(r);
      }
      ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    });
    term.idle().key(CtrlEnter);
    GET_APPTS(date);
    Station<AppRecord> file(layouts::APPTS, path("APPTS.DAT"));
    auto all = file.all();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](auto& r) { return r.DATE == date; }), 1)
        << "one record for the day";
    auto r = onFile(date);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->APPOINTMENT[0].str(), "Mine");
    EXPECT_EQ(r->APPOINTMENT[1].str(), "Theirs too");
    EXPECT_EQ(r->APPOINTMENT[2].str(), "New there");
    EXPECT_EQ(r->AM, 3);
  }
}

// Both stations changed the same slot: the second save is refused with
// the forms' notice, the screen shows the other's text there, and the next
// F10 writes this screen's other changes without overwriting it.
TEST_F(Day, ASlotThatAnotherStationChangedTooIsToldNotOverwritten) {
  seedDay(day(), {{1, "Ours"}});
  Station<AppRecord> other(layouts::APPTS, path("APPTS.DAT"));
  step({key::CtrlEnd});
  term.type("Mine").key(Enter);  // slot 1
  step({key::CtrlEnd});
  term.type("Second").key(Enter);  // slot 2
  term.then([&] {
    other.file().clearBuffer();
    other.rec.DATE = static_cast<std::int32_t>(day());
    other.file().GET(other.file().key(0));
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    other.rec.APPOINTMENT[0] = "Theirs";
    other.file().PUT();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  });
  term.idle().key(CtrlEnter);
  std::string notice, slot1, slot2;
  std::optional<AppRecord> between;
  term.then([&] {
    present();
    notice = term.row(24, 2, 78);
    slot1 = slotCell(1);
    slot2 = slotCell(2);
    between = onFile(day());
  });
  term.idle().key(CtrlEnter);
  GET_APPTS(day());
  EXPECT_EQ(notice, centre("Changed By Another user/station", 78));
  EXPECT_EQ(slot1, "Theirs           ");
  EXPECT_EQ(slot2, "Second           ");
  ASSERT_TRUE(between);
  EXPECT_EQ(between->APPOINTMENT[0].str(), "Theirs");
  EXPECT_EQ(between->APPOINTMENT[1].str(), "");  // the refused save wrote nothing
  auto r = onFile(day());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->APPOINTMENT[0].str(), "Theirs");
  EXPECT_EQ(r->APPOINTMENT[1].str(), "Second");
  EXPECT_EQ(r->AM, 2);
}

}  // namespace
}  // namespace quarv::test
