// The calendar on the headless terminal, over real APPTS and LOG files in
// a fresh directory, with the clock frozen, F10 aliased to Ctrl-Enter as
// the program sets it at start-up, and the standard printer printing to a
// file of the directory.
//
// Every pass of the calendar's and the day screen's input loops throws
// away the keys already waiting, and a scripted key counts as waiting:
// step() puts a pause before its keys, so that they arrive after the
// screen is ready for them, as a user's keys do.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "calendar/calendar.h"
#include "data/appts.h"
#include "data/globals.h"
#include "data/log.h"
#include "forms/form_fixture.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"
#include "services/settings/settings.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "support/temp_dir.h"

namespace quarv::test {

// The slot of a time of day: 00:00 is slot 1, 23:30 slot 48.
constexpr int slotAt(int hour, int minute) { return hour * 2 + minute / 30 + 1; }

class CalendarTest : public ::testing::Test {
 public:
  // Thursday 15 January 2026, 9:05.
  static long today() { return dateNumber(1, 15, 2026); }

  void SetUp() override {
    resetRunState();  // nothing left behind by an earlier test
    freezeAt(today());
    attachTerminal(&term);
    alias(key::F(10), key::CtrlEnter);
    Settings s;
    s.printers["PRN"] = {PrinterTarget::Kind::File, path("PRN.TXT")};
    useSettings(s);
    for (RecordFile* f : {static_cast<RecordFile*>(&APPTS), static_cast<RecordFile*>(&LOGFILE)}) {
      f->setPassword("");
      f->setPath(path(f->layout().diskName));
      f->CREATE();
      ASSERT_EQ(ERRORCODE(), 0) << ERROR();
      f->CLOSE();
      f->SHARE();  // so that a Station can play a second handle
      ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    }
    APPTS.clearBuffer();
    GLO = Globals{};
    GLO.USERID = "ANNA";
    GLO.USERLEVEL = 1;
    GLO.PROGRAMID = "direct";
    setInsertMode(true);
  }

  void TearDown() override {
    RecordFile::setLockWait(std::chrono::milliseconds(1000), std::chrono::milliseconds(5000));
    APPTS.CLOSE();
    LOGFILE.CLOSE();
    attachTerminal(nullptr);
    useRealClock();
  }

  static void freezeAt(long date) { setClockForTests(date, timeNumber(9, 5)); }
  std::string path(std::string_view name) const { return (dir_ / name).string(); }

  // A pause, then the keys.
  StationTerminal& step(std::initializer_list<int> codes) {
    term.idle();
    return term.keys(codes);
  }
  StationTerminal& typeStep(std::string_view text) {
    term.idle();
    return term.type(text);
  }

  // A day record put into the file before the calendar opens.
  void seedDay(long date, const std::map<int, std::string>& slots, std::string_view notes = "",
               int am = -1, int pm = -1) {
    AppRecord r{};
    r.DATE = static_cast<std::int32_t>(date);
    int m = 0, p = 0;
    for (auto& [k, text] : slots) {
      r.APPOINTMENT[k - 1] = text;
      ++(k <= 24 ? m : p);
    }
    r.AM = static_cast<Byte>(am < 0 ? m : am);
    r.PM = static_cast<Byte>(pm < 0 ? p : pm);
    r.COMMENTS = notes;
    Station<AppRecord> s(layouts::APPTS, path("APPTS.DAT"));
    s.add(r);
  }

  // The record of a date as the file holds it.
  std::optional<AppRecord> onFile(long date) {
    Station<AppRecord> s(layouts::APPTS, path("APPTS.DAT"));
    for (const AppRecord& r : s.all())
      if (r.DATE == date) return r;
    return std::nullopt;
  }
  long records() {
    Station<AppRecord> s(layouts::APPTS, path("APPTS.DAT"));
    return static_cast<long>(s.all().size());
  }

  // What the standard printer received.
  std::string printed() const {
    std::ifstream in(path("PRN.TXT"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The month grid: the three rows of the cell at calendar position p
  // (1 .. 42), and the month title down column 1.
  std::string cell(int p) const {
    int week = (p - 1) / 7, weekday = (p - 1) % 7;
    int row = 2 + 4 * week, col = 4 + 11 * weekday;
    return term.row(row, col, 10) + "|" + term.row(row + 1, col, 10) + "|" +
           term.row(row + 2, col, 10);
  }
  std::string title() const {
    std::string t;
    for (int r = 6; r <= 19; ++r) t += term.row(r, 1, 1);
    return t;
  }

  // Runs the procedure until its script is used up; the terminal then
  // shows what the user saw while it waited for the next key.
  template <class F>
  void runToTheEnd(F procedure) {
    EXPECT_THROW(procedure(), HeadlessTerminal::ScriptExhausted);
  }

  StationTerminal term;
  TempDir temp_;                     // the test's data directory,
  CurrentDir inTemp_{temp_.path()};  // the current one while it runs
  std::filesystem::path dir_ = temp_.path();
};

}  // namespace quarv::test
