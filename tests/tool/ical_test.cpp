// import APPTS --ical and export APPTS --ical through the real quarvadm:
// a table of calendars and what lands in which slot and notes, round trips
// with calcurse and with ourselves, and input that must be refused.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/in_zone.h"
#include "tool_harness.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;
using test::ToolDir;
using test::ToolRun;

using test::InZone;

// The rows of `export APPTS` (CSV): date -> its 54 slots, then AM, PM and
// the notes.
std::map<std::string, std::vector<std::string>> days(const ToolDir& dir) {
  // An import that placed nothing may leave no APPTS.DAT behind; that counts as no days, so a
  // caller can ask for them after a refused import without a failed export.
  if (!fs::exists(dir.data() / "APPTS.DAT")) return {};
  ToolRun r = dir.run({"export", "APPTS"});
  // EXPECT and not ASSERT, because ASSERT returns from the function without a value and so
  // compiles only where the return type is void.
  EXPECT_EQ(r.code, 0) << r.err;
  std::map<std::string, std::vector<std::string>> out;
  // The row holds at least one cell from here on, so row.back() is valid even for the first
  // character of a line.
  std::vector<std::string> row(1);
  bool quoted = false, header = true;
  const std::string& s = r.out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and ++i steps over the second: "a""b" reads
      // as a"b. A quote standing alone closes the cell. Commas and line feeds in quotes are plain
      // text, which notes of several lines depend on.
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"')
        row.back() += s[++i];
      else if (c == '"')
        quoted = false;
      else
        row.back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.emplace_back();
    } else if (c == '\n') {
      // A row is stored at its line feed, so the last row needs one too. The date becomes the key
      // and is left out of the cells, which shifts the columns down by one: the first slot is cell
      // 0.
      if (!header) out[row[0]] = std::vector<std::string>(row.begin() + 1, row.end());
      header = false;
      // Back to a single empty cell, not to an empty row, to keep row.back() valid.
      row.assign(1, "");
    } else if (c != '\r') {
      // A carriage return outside quotes belongs to the line end and is dropped; one inside quotes
      // has already been kept as text.
      row.back() += c;
    }
  }
  return out;
}

// "2026-07-03 09:30" -> the slot's text; "2026-07-03 notes" -> the notes.
std::string at(const std::map<std::string, std::vector<std::string>>& d, const std::string& where) {
  // The date takes the first 10 characters, the time or the word "notes" starts at 11, and a
  // time's minutes start at 14; a key in the tables must keep to these places.
  auto day = d.find(where.substr(0, 10));
  // A day without a row gives this text and a blank slot gives "", so a test can tell a day that
  // was never written from one whose slot is merely free.
  if (day == d.end()) return "(no day)";
  // The 54 slots are cells 0 to 53, AM is 54 and PM 55, which puts the notes at 56. A row that is
  // too short throws in at() instead of reading past its end.
  if (where.substr(11) == "notes") return day->second.at(56);
  // Two slots an hour: 09:30 gives 9 * 2 + 30 / 30 = 19, and 23:30 gives 47. The CSV headings
  // count from 1, so 09:00, cell 18 here, is APP:APPOINTMENT[19] there.
  int slot = std::stoi(where.substr(11, 2)) * 2 + std::stoi(where.substr(14, 2)) / 30;
  return day->second.at(slot);
}

std::string calendar(const std::string& body) {
  std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  std::size_t from = 0;
  while (from < body.size()) {  // the body's lines, given with \n, in CR LF
    std::size_t nl = body.find('\n', from);
    // For a last line without \n, nl is npos and substr takes what is left; the next line then
    // sets from to the end and the loop stops. A body ending in \n gets no extra blank line.
    out += body.substr(from, nl - from) + "\r\n";
    from = nl == std::string::npos ? body.size() : nl + 1;
  }
  return out + "END:VCALENDAR\r\n";
}

// This TZID is not a name from the tz database, so the offsets have to come from the component
// itself. 09:00 on 3 July is at -0700, 16:00 UTC and 18:00 in Berlin; 09:00 on 5 January is at
// -0800, 17:00 UTC and again 18:00 in Berlin. The text ends in \n so that a VEVENT can be put
// right behind it.
const char* kPacific =
    "BEGIN:VTIMEZONE\nTZID:Pacific Standard Time\nBEGIN:STANDARD\nDTSTART:16010101T020000\n"
    "TZOFFSETFROM:-0700\nTZOFFSETTO:-0800\nRRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\nEND:STANDARD\n"
    "BEGIN:DAYLIGHT\nDTSTART:16010101T020000\nTZOFFSETFROM:-0800\nTZOFFSETTO:-0700\n"
    "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3\nEND:DAYLIGHT\nEND:VTIMEZONE\n";

// One row of the table below, filled by position: a field added or moved here means changing each
// row there.
struct Case {
  const char* name;
  std::string before;  // CSV of APPTS imported first, or ""
  // Lines are separated by \n, with none needed after the last; calendar() adds the frame and the
  // CR LF.
  std::string body;    // the calendar's components
  std::vector<std::string> args;
  // The rows expect 0 also when a text was cut, respelt or moved to the notes, and 1 as soon as
  // one entry or occurrence found no place, even if the others were written.
  int code;
  // The keys have the form that at() takes apart. "(no day)" as the text asks that the date have
  // no row at all, which is stricter than a blank slot.
  std::map<std::string, std::string> cells;  // where -> text; "" for blank
  std::vector<std::string> said;             // parts of the list on standard output
};

// Each row runs one import in a directory of its own, then checks the exit code, the messages and,
// through a CSV export, the cells. A new rule for placing events needs only a new row.
TEST(ToolIcal, PlacesEveryOccurrenceInItsSlotsAndNotes) {
  // The expected hours are Berlin's: 09:00 in New York on 3 July is 13:00 UTC and so 15:00 here,
  // and an event without a zone keeps the hour it names.
  InZone zone("Europe/Berlin");
  // Some numbers behind the rows. COUNT=4 on MO,WE from 6 July gives 6, 8, 13 and 15 July; the
  // EXDATE takes away the 8th without a replacement and the RDATE adds the 20th, so 4 remain.
  // UNTIL 07:00 UTC is 09:00 in Berlin's summer, so 29 July still counts. A slot shows 40
  // characters of a long text. 02:30 in New York on 8 March is skipped; read at -0500 it is 07:30
  // UTC, 08:30 here. Of the three minutely rules the first two use up the steps allowed for the
  // whole file, so the third gets the other message.
  const std::vector<Case> cases = {
      {"a zone the file describes, 09:00 in Los Angeles is 18:00 here",
       "",
       std::string(kPacific) +
           "BEGIN:VEVENT\nUID:p\nDTSTART;TZID=Pacific Standard Time:20260703T090000\n"
           "DURATION:PT1H\nSUMMARY:Call\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:q\nDTSTART;TZID=Pacific Standard Time:20260105T090000\n"
           "SUMMARY:Winter\nEND:VEVENT",
       {},
       0,
       {{"2026-07-03 18:00", "Call"},
        {"2026-07-03 18:30", "Call"},
        {"2026-07-03 19:00", ""},
        {"2026-01-05 18:00", "Winter"}},
       {"2 of 2 events placed (2 occurrences), 2 days written."}},
      {"a zone the system knows keeps its own rules over the file's",
       "",
       "BEGIN:VTIMEZONE\nTZID:America/New_York\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
       "TZOFFSETFROM:+0500\nTZOFFSETTO:+0500\nEND:STANDARD\nEND:VTIMEZONE\n"
       "BEGIN:VEVENT\nUID:n\nDTSTART;TZID=America/New_York:20260703T090000\nSUMMARY:NY\n"
       "END:VEVENT",
       {},
       0,
       {{"2026-07-03 15:00", "NY"}},
       {}},
      {"RRULE with COUNT and BYDAY, less an EXDATE, plus an RDATE",
       "",
       "BEGIN:VEVENT\nUID:w\nDTSTART:20260706T090000\nDTEND:20260706T093000\n"
       "RRULE:FREQ=WEEKLY;COUNT=4;BYDAY=MO,WE\nEXDATE:20260708T090000\n"
       "RDATE:20260720T110000\nSUMMARY:Standup\nEND:VEVENT",
       {},
       0,
       {{"2026-07-06 09:00", "Standup"},
        {"2026-07-08 09:00", "(no day)"},
        {"2026-07-13 09:00", "Standup"},
        {"2026-07-15 09:00", "Standup"},
        {"2026-07-20 09:00", ""},
        {"2026-07-20 11:00", "Standup"}},
       {"\"Standup\" (line 4): 4 occurrences placed"}},
      {"RRULE with UNTIL in UTC keeps its last occurrence in a zone east of UTC",
       "",
       "BEGIN:VEVENT\nUID:u\nDTSTART;TZID=Europe/Berlin:20260701T090000\n"
       "RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20260729T070000Z\nSUMMARY:Fortnightly\nEND:VEVENT",
       {},
       0,
       {{"2026-07-01 09:00", "Fortnightly"},
        {"2026-07-15 09:00", "Fortnightly"},
        {"2026-07-29 09:00", "Fortnightly"},
        {"2026-07-08 09:00", "(no day)"}},
       {"3 occurrences placed"}},
      {"an event of its own (RECURRENCE-ID) moves one occurrence",
       "",
       "BEGIN:VEVENT\nUID:r\nDTSTART:20260706T090000\nRRULE:FREQ=DAILY;COUNT=3\n"
       "SUMMARY:Review\nEND:VEVENT\n"
       "BEGIN:VEVENT\nUID:r\nRECURRENCE-ID:20260707T090000\nDTSTART:20260707T140000\n"
       "SUMMARY:Review, later\nEND:VEVENT",
       {},
       0,
       {{"2026-07-06 09:00", "Review"},
        {"2026-07-07 09:00", ""},
        {"2026-07-07 14:00", "Review, later"},
        {"2026-07-08 09:00", "Review"}},
       {"\"Review\" (line 4): 2 occurrences placed"}},
      {"an endless RRULE up to --until",
       "",
       "BEGIN:VEVENT\nUID:d\nDTSTART:20260701T080000\nRRULE:FREQ=DAILY\nSUMMARY:Daily\n"
       "END:VEVENT",
       {"--until", "2026-07-10"},
       0,
       {{"2026-07-10 08:00", "Daily"}, {"2026-07-11 08:00", "(no day)"}},
       {"10 occurrences placed, an endless rule up to 2026-07-10"}},
      {"off the half hour: the slot it starts in, with its time",
       "",
       "BEGIN:VEVENT\nUID:s\nDTSTART:20260703T101500\nDTEND:20260703T104500\n"
       "SUMMARY:Short call\nEND:VEVENT",
       {},
       0,
       {{"2026-07-03 10:00", "10:15 Short call"}, {"2026-07-03 10:30", "10:15 Short call"}},
       {"in the slot 10:00 as \"10:15 Short call\""}},
      {"past midnight into the next day's first slots",
       "",
       "BEGIN:VEVENT\nUID:n\nDTSTART:20260703T230000\nDURATION:PT2H\nSUMMARY:Night shift\n"
       "END:VEVENT",
       {},
       0,
       {{"2026-07-03 23:00", "Night shift"},
        {"2026-07-03 23:30", "Night shift"},
        {"2026-07-04 00:00", "Night shift"},
        {"2026-07-04 00:30", "Night shift"},
        {"2026-07-04 01:00", ""}},
       {"2 days written"}},
      {"several days: the start slot, and a line in the notes of each day",
       "",
       "BEGIN:VEVENT\nUID:c\nDTSTART:20260720T090000\nDTEND:20260722T170000\n"
       "SUMMARY:Conference\nEND:VEVENT",
       {},
       0,
       {{"2026-07-20 09:00", "Conference"},
        {"2026-07-20 09:30", ""},
        {"2026-07-21 notes", "Conference (2026-07-20 09:00 to 2026-07-22 17:00)"},
        {"2026-07-22 notes", "Conference (2026-07-20 09:00 to 2026-07-22 17:00)"},
        {"2026-07-23 notes", "(no day)"}},
       {}},
      {"all-day over two days into their notes, its description after the summary",
       "",
       "BEGIN:VEVENT\nUID:h\nDTSTART;VALUE=DATE:20260706\nDTEND;VALUE=DATE:20260708\n"
       "SUMMARY:Holiday\nDESCRIPTION:Beach\\, sun\nEND:VEVENT",
       {},
       0,
       {{"2026-07-06 notes", "Holiday\nBeach, sun"},
        {"2026-07-07 notes", "Holiday\nBeach, sun"},
        {"2026-07-08 notes", "(no day)"}},
       {}},
      {"a taken slot holds both texts; one too long for both goes into the notes",
       "APP:DATE,APP:APPOINTMENT[19],APP:APPOINTMENT[21]\n2026-07-03,Dentist,"
       "A text that fills this slot almost whole\n",
       "BEGIN:VEVENT\nUID:t\nDTSTART:20260703T090000\nSUMMARY:Call Bob\nEND:VEVENT\n"
       "BEGIN:VEVENT\nUID:v\nDTSTART:20260703T100000\nSUMMARY:Lunch\nEND:VEVENT",
       {},
       0,
       {{"2026-07-03 09:00", "Dentist / Call Bob"},
        {"2026-07-03 10:00", "A text that fills this slot almost whole"},
        {"2026-07-03 notes", "10:00 Lunch"}},
       {"shares its slot with \"Dentist\"", "its slot is full; in the notes"}},
      {"a text longer than its slot: cut there, whole in the notes, wrapped at a blank",
       "",
       "BEGIN:VEVENT\nUID:k\nDTSTART:20260703T090000\nSUMMARY:Quarterly planning with the "
       "regional sales teams and the new product owners\nEND:VEVENT",
       {},
       0,
       {{"2026-07-03 09:00", "Quarterly planning with the regional sal"},
        {"2026-07-03 notes",
         "09:00 Quarterly planning with the regional sales teams and the new\nproduct owners"}},
       {"too long for its slot; in full in the notes"}},
      {"letters the code page lacks are spelt in letters it has",
       "",
       "BEGIN:VEVENT\nUID:l\nDTSTART:20260703T120000\nSUMMARY:Lunch with S\xC3\xB8ren, 5 "
       "\xE2\x82\xAC\nEND:VEVENT",
       {},
       0,
       {{"2026-07-03 12:00", "Lunch with Soren, 5 EUR"}},
       {"\"Lunch with Soren, 5 EUR\" for \"Lunch with S\xC3\xB8ren, 5 \xE2\x82\xAC\""}},
      {"a DESCRIPTION and LOCATION of a timed event go into the notes",
       "",
       "BEGIN:VEVENT\nUID:m\nDTSTART:20260703T140000\nSUMMARY:Review\nLOCATION:Room 4\n"
       "DESCRIPTION:Bring the figures\nEND:VEVENT",
       {},
       0,
       {{"2026-07-03 14:00", "Review"},
        {"2026-07-03 notes", "14:00 Review: Location: Room 4\nBring the figures"}},
       {}},
      {"31 February is no day",
       "",
       "BEGIN:VEVENT\nUID:f\nDTSTART:20260231T090000\nSUMMARY:Never\nEND:VEVENT\n"
       "BEGIN:VEVENT\nUID:g\nDTSTART:20260303T090000\nSUMMARY:Real\nEND:VEVENT",
       {},
       1,
       {{"2026-03-03 09:00", "Real"}},
       {"its DTSTART 2026-02-31 09:00 is no day of the calendar", "1 of 2 events placed"}},
      {"an end before its start is told",
       "",
       "BEGIN:VEVENT\nUID:e\nDTSTART;VALUE=DATE:20260710\nDTEND;VALUE=DATE:20260708\n"
       "SUMMARY:Backwards\nEND:VEVENT\n"
       "BEGIN:VEVENT\nUID:e2\nDTSTART:20260710T100000\nDTEND:20260710T090000\n"
       "SUMMARY:Back in time\nEND:VEVENT",
       {},
       0,
       {{"2026-07-10 notes", "Backwards"},
        {"2026-07-09 notes", "(no day)"},
        {"2026-07-10 10:00", "Back in time"},
        {"2026-07-10 10:30", ""}},
       {"its end lies before its start; placed on its start day alone",
        "its end lies before its start; placed on its start time alone"}},
      {"a time the clocks skip is told",
       "",
       "BEGIN:VEVENT\nUID:g\nDTSTART;TZID=America/New_York:20260308T023000\nSUMMARY:Gap\n"
       "END:VEVENT",
       {},
       0,
       {{"2026-03-08 08:30", "Gap"}},
       {"does not exist in its zone (the clocks were put forward)"}},
      {"a time the clocks skip here is told too",
       "",
       "BEGIN:VEVENT\nUID:g\nDTSTART:20260329T023000\nSUMMARY:Gap here\nEND:VEVENT",
       {},
       0,
       {{"2026-03-29 03:30", "Gap here"}, {"2026-03-29 02:30", ""}},
       {"does not exist in its zone (the clocks were put forward)"}},
      {"durations too long for any calendar are refused without overflow",
       "",
       "BEGIN:VEVENT\nUID:o\nDTSTART:20260703T090000\nDURATION:P9999999999W\nSUMMARY:Ever\n"
       "END:VEVENT",
       {},
       1,
       {{"2026-07-03 09:00", "(no day)"}},
       {"it lasts longer than the calendar's 300 years"}},
      {"occurrences outside 1801 to 2099 are told",
       "",
       "BEGIN:VEVENT\nUID:y\nDTSTART;VALUE=DATE:20981231\nRRULE:FREQ=YEARLY;COUNT=3\n"
       "SUMMARY:New Year's Eve\nEND:VEVENT",
       {},
       1,
       {{"2099-12-31 notes", "New Year's Eve"}},
       {"not placed whole", "1 occurrence lies outside 1801 to 2099"}},
      {"rules that never reach the calendar's years end within their bounds",
       "",
       "BEGIN:VEVENT\nUID:r1\nDTSTART:00010703T140000\nRRULE:FREQ=MINUTELY\nSUMMARY:a\n"
       "END:VEVENT\n"
       "BEGIN:VEVENT\nUID:r2\nDTSTART:00010703T140000\nRRULE:FREQ=MINUTELY\nSUMMARY:b\n"
       "END:VEVENT\n"
       "BEGIN:VEVENT\nUID:r3\nDTSTART:00010703T140000\nRRULE:FREQ=MINUTELY\nSUMMARY:c\n"
       "END:VEVENT",
       {"--until", "2026-07-10"},
       1,
       {},
       {"\"a\" (line 4): its RRULE needs more than 1000000 steps",
        "\"c\" (line 16): the rules of the file need more than 2000000 steps in all"}},
      {"to-dos have no place; properties libical does not know are listed",
       "",
       "BEGIN:VTODO\nUID:t\nSUMMARY:Buy milk\nEND:VTODO\n"
       "BEGIN:VEVENT\nUID:a\nDTSTART:20260703T090000\nSUMMARY:Fine\nFOO:bar\nEND:VEVENT",
       {},
       1,
       {{"2026-07-03 09:00", "Fine"}},
       {"not placed: line 4: a to-do \"Buy milk\"", "not read: line 8 and after",
        "1 entry was not placed whole"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each row: days left by the row before would break the "(no day)" checks
    // and make texts share slots.
    ToolDir dir;
    dir.init();
    if (!c.before.empty()) {
      // If the days to start from cannot be set up, the checks below mean nothing. ASSERT leaves
      // the whole test here, so the rows after this one do not run either.
      ASSERT_EQ(dir.run({"import", "APPTS"}, c.before).code, 0);
    }
    std::vector<std::string> args{"import", "APPTS", "--ical"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun r = dir.run(args, calendar(c.body));
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    // The parts are looked for in both output streams joined together, so a row does not say which
    // stream a message belongs to.
    for (const std::string& s : c.said)
      EXPECT_NE((r.out + r.err).find(s), std::string::npos) << s << "\n" << r.out;
    auto d = days(dir);
    // Only the cells named are compared; a row that cares about a slot staying free has to list it
    // with "".
    for (const auto& [where, text] : c.cells)
      EXPECT_EQ(at(d, where), text) << where << "\n" << r.out;
  }
}

// The only event lies in 1700, before the calendar's first year 1801, so no entry is left to
// write. The message must then differ from the one for a partly placed file, where the rest is
// written.
TEST(ToolIcal, TheExitCodeAndLastLineSayWhetherAnythingWasWritten) {
  InZone zone("Europe/Berlin");
  ToolDir dir;
  dir.init();
  ToolRun none = dir.run({"import", "APPTS", "--ical"},
                         calendar("BEGIN:VEVENT\nUID:x\nDTSTART:17000101T090000\nSUMMARY:Old\n"
                                  "END:VEVENT"));
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("nothing was written"), std::string::npos) << none.err;
  EXPECT_EQ(none.err.find("the rest is written"), std::string::npos) << none.err;
  // The totals still come on standard output after a failure, with "event" in the singular for 1
  // and the plural for 0.
  EXPECT_NE(none.out.find("0 of 1 event placed (0 occurrences), 0 days written."),
            std::string::npos)
      << none.out;
}

// With today set to 1 July 2026 the rule may run to 1 July 2028. The 15th of each month from June
// 2026 to June 2028 makes 24 + 1 = 25 occurrences; those before today count, and 15 July 2028 is
// past the end.
TEST(ToolIcal, AnEndlessRuleRunsTwoYearsFromToday) {
  const char* lib = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  if (!fs::exists(lib)) GTEST_SKIP() << "faketime is not installed (scripts/install-deps)";
  InZone zone("Europe/Berlin");
  ToolDir dir;
  dir.init();
  // The loader reads LD_PRELOAD when a program starts, so the tool started below gets the set
  // clock while this test process keeps the real one.
  setenv("LD_PRELOAD", lib, 1);
  // The @ makes the clock start at this time and run on from there, where a plain time would stand
  // still.
  setenv("FAKETIME", "@2026-07-01 12:00:00", 1);
  ToolRun r = dir.run({"import", "APPTS", "--ical"},
                      calendar("BEGIN:VEVENT\nUID:m\nDTSTART;VALUE=DATE:20260615\n"
                               "RRULE:FREQ=MONTHLY\nSUMMARY:Rent\nEND:VEVENT"));
  // Both are removed before the first check, and nothing between setting and removing them can
  // return early, so programs started by later tests see the real clock.
  unsetenv("LD_PRELOAD");
  unsetenv("FAKETIME");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("25 occurrences placed, an endless rule up to 2028-07-01"),
            std::string::npos)
      << r.out;
}

// Our own export: merged runs, the notes' first line, stable UIDs that
// differ between installations, and nothing changed when read again.
TEST(ToolIcal, OurOwnExportChangesNothingWhenReadAgain) {
  InZone zone("Europe/Berlin");
  ToolDir a;
  a.init();
  // Columns 19 and 20 are 09:00 and 09:30, 21 is 10:00 and 48 is 23:30. Two equal neighbours, a
  // slot ending at midnight and notes of two lines make four events: Board, Lunch, Late and the
  // notes.
  ASSERT_EQ(a.run({"import", "APPTS"},
                  "APP:DATE,APP:APPOINTMENT[19],APP:APPOINTMENT[20],APP:APPOINTMENT[21],"
                  "APP:APPOINTMENT[48],APP:AM,APP:PM,APP:COMMENTS\n"
                  "2026-07-03,Board,Board,Lunch,Late,3,1,\"Budget day\nsecond line\"\n")
                .code,
            0);
  std::string ics = a.run({"export", "APPTS", "--ical"}).out;
  // The last slot of the day ends at 00:00 of the next date, and the notes' first line serves as
  // the SUMMARY while the DESCRIPTION repeats them whole.
  for (const char* s : {"DTSTART;TZID=Europe/Berlin:20260703T090000\r\n"
                        "DTEND;TZID=Europe/Berlin:20260703T100000\r\nSUMMARY:Board\r\n",
                        "DTSTART;TZID=Europe/Berlin:20260703T233000\r\n"
                        "DTEND;TZID=Europe/Berlin:20260704T000000\r\nSUMMARY:Late\r\n",
                        "SUMMARY:Budget day\r\nDESCRIPTION:Budget day\\nsecond line\r\n"})
    EXPECT_NE(ics.find(s), std::string::npos) << s << "\n" << ics;
  EXPECT_EQ(ics.find("T093000"), std::string::npos) << "09:00 and 09:30 are one event\n" << ics;
  // Only lengths are compared here, from the first VEVENT on. The place found in ics cuts both
  // texts, so their heads must be equally long as well.
  EXPECT_EQ(a.run({"export", "APPTS", "--ical"}).out.substr(ics.find("BEGIN:VEVENT")).size(),
            ics.substr(ics.find("BEGIN:VEVENT")).size());

  // The regex has a name because sregex_iterator keeps a pointer to it; a temporary would be gone
  // before the loop ran.
  std::regex uid("UID:([^\r]*)\r\n");
  // The UIDs come in the order of the file, so comparing two such lists also compares the order of
  // the events.
  auto uids = [&](const std::string& text) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), uid);
         it != std::sregex_iterator(); ++it)
      out.push_back((*it)[1]);
    return out;
  };
  std::string again = a.run({"export", "APPTS", "--ical"}).out;
  EXPECT_EQ(uids(again), uids(ics)) << "stable across exports";
  std::vector<std::string> first = uids(ics);
  // Putting them into a set drops duplicates; four left means that each of the four events has a
  // UID of its own.
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 4u) << ics;

  // Taken before anything is read back, this is the state that both the second import and the
  // other installation are measured against.
  auto before = days(a);
  ToolRun same = a.run({"import", "APPTS", "--ical"}, ics);
  EXPECT_EQ(same.code, 0) << same.out << same.err;
  // All four events count as placed although no day is written: a day that comes out the same is
  // not counted as written.
  EXPECT_NE(same.out.find("4 of 4 events placed (4 occurrences), 0 days written."),
            std::string::npos)
      << same.out;
  EXPECT_EQ(same.out.find("taken"), std::string::npos) << same.out;
  EXPECT_EQ(days(a), before);

  // Our own event for a slot that changed since updates it.
  std::string changed = std::regex_replace(ics, std::regex("SUMMARY:Lunch"), "SUMMARY:Brunch");
  ASSERT_EQ(a.run({"import", "APPTS", "--ical"}, changed).code, 0);
  // The new text replaces "Lunch". Had the event been taken for a stranger's, the slot would hold
  // both texts with " / " between them, as in the table above.
  EXPECT_EQ(at(days(a), "2026-07-03 10:00"), "Brunch");

  // Another installation: other UIDs, the same days.
  ToolDir b;
  b.init();
  // ics was exported before the change to "Brunch", so this directory gets "Lunch", as in before.
  ToolRun r = b.run({"import", "APPTS", "--ical"}, ics);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::string theirs = b.run({"export", "APPTS", "--ical"}).out;
  for (const std::string& u : uids(theirs))
    EXPECT_EQ(ics.find(u), std::string::npos) << "installations give other UIDs";
  // The loop above would also pass on an export without UIDs; equal numbers rule that out.
  EXPECT_EQ(uids(theirs).size(), uids(ics).size());
  // The rows compared include AM and PM, so the 3 and the 1 must have come through the calendar
  // file too, not just the texts.
  EXPECT_EQ(days(b), before);
  // Their events read into ours: foreign UIDs, the same texts, nothing new.
  ToolRun cross = a.run({"import", "APPTS", "--ical"}, theirs);
  // Directory a holds "Brunch" at 10:00 by now, and theirs brings "Lunch" under a foreign UID.
  // That slot alone differs, hence one day; the other three events meet their own texts.
  EXPECT_NE(cross.out.find(", 1 day written."), std::string::npos) << cross.out;  // Lunch again
}

// One event carries control characters in its zone name, both carry them in the summary, and the
// first summary has an escaped line break followed by words that look like the tool's own totals.
TEST(ToolIcal, TextOfTheFileReachesTheTerminalEscaped) {
  InZone zone("Europe/Berlin");
  ToolDir dir;
  dir.init();
  ToolRun r = dir.run({"import", "APPTS", "--ical"},
                      calendar("BEGIN:VEVENT\nUID:x\n"
                               "DTSTART;TZID=\"\x1b]52;c;aGk=\x07\":20260703T090000\n"
                               "SUMMARY:\x1b[2J\\n999 of 999 events placed\nEND:VEVENT\n"
                               "BEGIN:VEVENT\nUID:y\nDTSTART:20260703T090000\n"
                               "SUMMARY:A\x1b[2J\nEND:VEVENT"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos) << r.out;
  // The \n of the SUMMARY must not become a real line break, or the made-up totals would stand on
  // a line of their own.
  EXPECT_EQ(r.out.find("\n999 of"), std::string::npos) << r.out;
  // The control characters are to be shown as \x1b and \x07, so that the user still sees what the
  // file held; dropping them would fail here.
  EXPECT_NE(r.out.find("\\x1b]52;c;aGk=\\x07"), std::string::npos) << r.out;
}

// Unlike an event without a place, a fault in the file itself stops the whole import: one line of
// error, exit code 1 and no day written.
TEST(ToolIcal, RefusesWhatIsNoCalendarAndWritesNothing) {
  InZone zone("Europe/Berlin");
  std::string many = "BEGIN:VEVENT\nUID:m\nDTSTART:20260703T090000\nSUMMARY:Many\n";
  // 10001 of these lines are over the limit of 10000 by themselves, whether or not UID, DTSTART
  // and SUMMARY count towards it.
  for (int i = 0; i < 10001; ++i) many += "X-A:1\n";
  many += "END:VEVENT";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20260703T090000\nSUMMARY:Caf\xC0\xA9\nEND:VEVENT"),
       "line 7 is not UTF-8"},
      {calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20260703T090000\nSUMMARY:\xED\xA0\x80\nEND:VEVENT"),
       "line 7 is not UTF-8"},
      {calendar("BEGIN:VEVENT\nUID:a\nDTSTART:2026070\nSUMMARY:Broken\nEND:VEVENT"),
       "the VEVENT of line 4: Can't parse as DATE-TIME value in DTSTART property: 2026070"},
      {calendar("BEGIN:VEVENT\nUID:a\nDTSTART:20260703T090000\nEND:VTODO"),
       "line 7: END:VTODO closes nothing"},
      {"BEGIN:VCARD\r\nEND:VCARD\r\n", "line 1: the file is no VCALENDAR"},
      {calendar(many), "has more than 10000 properties"},
  };
  for (const auto& [input, message] : cases) {
    SCOPED_TRACE(message);
    ToolDir dir;
    dir.init();
    ToolRun r = dir.run({"import", "APPTS", "--ical"}, input);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    // Holds both when no APPTS.DAT exists and when it has no rows, since days() gives an empty map
    // for either.
    EXPECT_TRUE(days(dir).empty());
  }
}

// calcurse's own export into APPTS, and ours back into calcurse, each with
// a data directory of its own.
TEST(ToolIcal, RoundTripsWithCalcurse) {
  if (std::system("command -v calcurse >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "calcurse is not installed (scripts/install-deps)";
  InZone zone("Europe/Berlin");
  ToolDir dir;
  dir.init();
  fs::path theirs = dir.data() / "calcurse", back = dir.data() / "calcurse-back";
  // An ofstream creates no directories, so the notes directory must exist before its file is
  // opened.
  fs::create_directories(theirs / "notes");
  fs::create_directories(back);
  // The file's name is the link: the appointment below refers to it by >0123abcd. Each of these
  // unnamed streams closes at the end of its statement, so the files are complete before calcurse
  // starts.
  std::ofstream(theirs / "notes" / "0123abcd") << "Agenda: budget\n";
  std::ofstream(theirs / "apts")
      << "07/06/2026 @ 09:00 -> 07/06/2026 @ 09:30 {1W -> 08/31/2026 !07/13/2026} |Weekly standup\n"
         "07/03/2026 @ 10:15 -> 07/03/2026 @ 10:45>0123abcd |Short call\n"
         "07/03/2026 @ 22:00 -> 07/04/2026 @ 06:00 |Night shift\n"
         "07/03/2026 @ 12:00 -> 07/03/2026 @ 13:00 |Lunch with S\xC3\xB8ren\n"
         "07/10/2026 [1] Holiday\n"
         "07/03/2026 @ 14:00 -> 07/03/2026 @ 15:00 {1D} |Daily\n"
         "07/20/2026 @ 09:00 -> 07/22/2026 @ 17:00 |Conference\n";
  std::ofstream(theirs / "todo");
  fs::path ics = dir.data() / "calcurse.ics";
  ASSERT_EQ(std::system(("calcurse -D " + theirs.string() + " --export > " + ics.string()).c_str()),
            0);

  // --until limits only the endless daily rule. The weekly one has an end of its own and runs on
  // to 31 August, as the cells below check.
  ToolRun r = dir.run({"import", "APPTS", "--ical", ics.string(), "--until", "2026-07-31"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  // Mondays from 6 July to 31 August are 9, less the exception on the 13th makes 8. Daily from 3
  // to 31 July makes 29. With the five single events that is 8 + 29 + 5 = 42.
  for (const char* s : {"\"Weekly standup\" (line", ": 8 occurrences placed",
                        "29 occurrences placed, an endless rule up to 2026-07-31",
                        "7 of 7 events placed (42 occurrences)"})
    EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
  auto d = days(dir);
  // The night shift ends at 06:00, so 05:30 is its last slot and 06:00 stays blank. On 20 July the
  // standup and the conference both start at 09:00 and share the slot.
  const std::map<std::string, std::string> cells = {
      {"2026-07-06 09:00", "Weekly standup"},
      {"2026-07-13 09:00", ""},
      {"2026-08-31 09:00", "Weekly standup"},
      {"2026-07-03 10:00", "10:15 Short call"},
      {"2026-07-03 notes", "10:15 Short call: Agenda: budget"},
      {"2026-07-03 23:30", "Night shift"},
      {"2026-07-04 05:30", "Night shift"},
      {"2026-07-04 06:00", ""},
      {"2026-07-03 12:30", "Lunch with Soren"},
      {"2026-07-10 notes", "Holiday"},
      {"2026-07-31 14:00", "Daily"},
      {"2026-07-20 09:00", "Weekly standup / Conference"},
      {"2026-07-21 notes", "Conference (2026-07-20 09:00 to 2026-07-22 17:00)"},
  };
  for (const auto& [where, text] : cells) EXPECT_EQ(at(d, where), text) << where;

  // Ours back into calcurse: every run of slots an appointment, the notes
  // an event of the day.
  fs::path ours = dir.data() / "ours.ics";
  ASSERT_EQ(dir.run({"export", "APPTS", "--ical", "-o", ours.string()}).code, 0);
  ASSERT_EQ(
      std::system(
          ("calcurse -D " + back.string() + " -i " + ours.string() + " > /dev/null 2>&1").c_str()),
      0);
  // Slots, not the first times, come back: the call from 10:15 to 10:45 filled two slots and
  // returns as 10:00 to 11:00 with its time in the text. The night shift returns as two
  // appointments, parted at midnight, and the conference only as its half-hour start slot.
  std::string apts = test::readFile(back / "apts");
  for (const char* s :
       {"07/03/2026 @ 10:00 -> 07/03/2026 @ 11:00", "|10:15 Short call",
        "07/03/2026 @ 22:00 -> 07/04/2026 @ 00:00", "07/04/2026 @ 00:00 -> 07/04/2026 @ 06:00",
        "|Lunch with Soren", "07/10/2026 [1] ", " Holiday",
        "07/20/2026 @ 09:00 -> 07/20/2026 @ 09:30", "|Weekly standup / Conference"})
    EXPECT_NE(apts.find(s), std::string::npos) << s << "\n" << apts;
  // And calcurse's file of ours read again changes nothing here.
  fs::path again = dir.data() / "again.ics";
  ASSERT_EQ(std::system(("calcurse -D " + back.string() + " --export > " + again.string()).c_str()),
            0);
  ToolRun same = dir.run({"import", "APPTS", "--ical", again.string()});
  EXPECT_EQ(same.code, 0) << same.out << same.err;
  // The blank before the 0 matters: without it "10 days written." would match as well.
  EXPECT_NE(same.out.find(" 0 days written."), std::string::npos) << same.out;
  // Compared with the days read after the first import, this covers the whole way out to calcurse
  // and back, with slots and notes alike.
  EXPECT_EQ(days(dir), d);
}

}  // namespace
}  // namespace quarv
