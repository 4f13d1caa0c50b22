// quarvadm export APPTS --ical read by a real iCalendar parser (Debian's
// python3-icalendar), and a file made by that parser imported back into
// the slots and notes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e/installation.h"
#include "services/values/dates.h"
#include "support/in_zone.h"

namespace quarv {
namespace {

using namespace testing;

// Both the probe and the script runner start this one interpreter by its full path, so a PATH that
// finds another Python cannot make the probe pass and the script fail.
constexpr const char* kPython = "/usr/bin/python3";

using test::InZone;

// The exit status of a bare import decides: a missing interpreter gives a nonzero status just as a
// missing module does, and either way the tests that need the parser are skipped instead of
// failing.
bool haveIcalendar() {
  return std::system((std::string(kPython) + " -c 'import icalendar' 2>/dev/null").c_str()) == 0;
}

// Runs a Python script of the test in the installation's directory; its
// standard output and exit status.
int python(const Installation& inst, const std::string& script, std::string& out,
           const std::string& arg = "") {
  std::filesystem::path file = inst.file("check.py"), result = inst.file("check.out");
  // The unnamed stream is closed at the end of this statement, so the script is completely on disk
  // before the shell starts Python.
  std::ofstream(file) << script;
  // Standard error goes into the same file, so a traceback reaches the caller's failure message.
  // The working directory is left alone: a script that uses relative paths has to change it
  // itself.
  std::string cmd =
      std::string(kPython) + " " + file.string() + " " + arg + " > " + result.string() + " 2>&1";
  // This is the raw status of std::system, not the script's exit code (on Linux an exit code of 1
  // arrives as 256), so callers may only compare it with 0.
  int rc = std::system(cmd.c_str());
  out = readFile(result);
  return rc;
}

// Prints one line for each zone and event, so that a test can compare plain text. The parts of a
// zone are sorted, which makes the result independent of their order in the file. The check is for
// datetime and not for date, because a Python datetime is also a date; only all-day entries reach
// the NOTES branch, where repr keeps a text of several lines on one line.
const char* kReadExport = R"(
import sys, datetime, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for tz in cal.walk('VTIMEZONE'):
    print('ZONE', tz['TZID'], ' '.join(sorted(
        c.name + c['TZOFFSETTO'].to_ical() for c in tz.subcomponents)))
for ev in cal.walk('VEVENT'):
    start = ev.decoded('DTSTART')
    if isinstance(start, datetime.datetime):
        minutes = int((ev.decoded('DTEND') - start).total_seconds() // 60)
        print('EVENT', start.strftime('%Y-%m-%d %H:%M'), start.utcoffset(),
              ev['DTSTART'].params['TZID'], minutes, str(ev['SUMMARY']))
    else:
        print('NOTES', start.isoformat(), str(ev['SUMMARY']), repr(str(ev['DESCRIPTION'])))
)";

TEST(IcalEndToEnd, TheExportIsReadByARealParser) {
  if (!haveIcalendar()) GTEST_SKIP() << "python3-icalendar is not installed (scripts/install-deps)";
  InZone zone("Europe/Berlin");
  Installation inst;
  std::string winter = std::to_string(dateNumber(1, 15, 2026));
  std::string summer = std::to_string(dateNumber(7, 3, 2026));
  // Slot n starts (n - 1) * 30 minutes after midnight: 1 is 00:00, 19 is 18 * 30 = 540 minutes or
  // 09:00, and 48 is 23:30. The comma and the backslash in the text must survive the CSV quoting
  // here and the iCalendar escaping later. The empty fields of the summer row must give no event.
  ASSERT_EQ(inst.tool({"import", "APPTS"},
                      "APP:DATE,APP:APPOINTMENT[1],APP:APPOINTMENT[19],APP:APPOINTMENT[48]\n" +
                          winter + ",Midnight,\"Caf\xC3\xA9, room 4; bring \\ slides\",Late\n" +
                          summer + ",,Summer,\n"),
            0);
  std::string ics;
  ASSERT_EQ(inst.tool({"export", "APPTS", "--ical"}, "", &ics), 0) << ics;
  std::ofstream(inst.file("out.ics"), std::ios::binary) << ics;

  std::string out;
  ASSERT_EQ(python(inst, kReadExport, out, inst.file("out.ics").string()), 0) << out << ics;
  // The whole output is compared, so an extra event, a notes entry or a parser warning fails too.
  // One date on each side of the clock change shows that the offset belongs to the date: 1:00:00
  // in January, 2:00:00 in July.
  EXPECT_EQ(out,
            "ZONE Europe/Berlin DAYLIGHT+0200 STANDARD+0100\n"
            "EVENT 2026-01-15 00:00 1:00:00 Europe/Berlin 30 Midnight\n"
            "EVENT 2026-01-15 09:00 1:00:00 Europe/Berlin 30 "
            "Caf\xC3\xA9, room 4; bring \\ slides\n"
            "EVENT 2026-01-15 23:30 1:00:00 Europe/Berlin 30 Late\n"
            "EVENT 2026-07-03 09:00 2:00:00 Europe/Berlin 30 Summer\n")
      << ics;
}

const char* kMakeFile = R"(
import datetime, pytz, icalendar
berlin = pytz.timezone('Europe/Berlin')
cal = icalendar.Calendar()
cal.add('prodid', '-//a parser of the test//')
cal.add('version', '2.0')
# A zone of the file's own, as another program names it.
tz = icalendar.Timezone()
tz.add('tzid', 'Pacific Standard Time')
for kind, start, frm, to, rule in (
        (icalendar.TimezoneStandard, datetime.datetime(1601, 1, 1, 2), -7, -8,
         {'freq': 'yearly', 'bymonth': 11, 'byday': '1SU'}),
        (icalendar.TimezoneDaylight, datetime.datetime(1601, 1, 1, 2), -8, -7,
         {'freq': 'yearly', 'bymonth': 3, 'byday': '2SU'})):
    c = kind()
    c.add('dtstart', start)
    c.add('tzoffsetfrom', datetime.timedelta(hours=frm))
    c.add('tzoffsetto', datetime.timedelta(hours=to))
    c.add('rrule', rule)
    tz.add_component(c)
cal.add_component(tz)
def event(uid, summary, start, end=None, **more):
    e = icalendar.Event()
    e.add('uid', uid)
    e.add('dtstamp', datetime.datetime(2026, 1, 1, tzinfo=pytz.utc))
    e.add('summary', summary)
    e.add('dtstart', start)
    if end is not None:
        e.add('dtend', end)
    for k, v in more.items():
        e.add(k, v)
    cal.add_component(e)
    return e
event('a', 'Zahnarzt M\u00fcller; Raum 4', berlin.localize(datetime.datetime(2026, 7, 3, 9, 0)),
      berlin.localize(datetime.datetime(2026, 7, 3, 10, 0)))
event('b', 'Call Bob', datetime.datetime(2026, 7, 3, 12, 30, tzinfo=pytz.utc),
      duration=datetime.timedelta(minutes=30))
event('c', 'Holiday', datetime.date(2026, 7, 4), datetime.date(2026, 7, 5),
      description='Line one\nLine two, with a comma')
event('d', 'Quarter past', berlin.localize(datetime.datetime(2026, 7, 3, 11, 15)),
      berlin.localize(datetime.datetime(2026, 7, 3, 11, 45)))
event('e', 'Clash', berlin.localize(datetime.datetime(2026, 7, 3, 9, 30)),
      berlin.localize(datetime.datetime(2026, 7, 3, 10, 0)))
event('f', 'Costs 5 \u20ac', berlin.localize(datetime.datetime(2026, 7, 3, 16, 0)))
w = event('g', 'Weekly', berlin.localize(datetime.datetime(2026, 7, 6, 8, 0)),
          rrule={'freq': 'weekly', 'count': 4, 'byday': ['MO', 'TH']})
w.add('exdate', berlin.localize(datetime.datetime(2026, 7, 9, 8, 0)))
w.add('rdate', berlin.localize(datetime.datetime(2026, 7, 25, 8, 0)))
event('h', 'Monthly', berlin.localize(datetime.datetime(2026, 7, 1, 7, 0)),
      rrule={'freq': 'monthly', 'interval': 2,
             'until': datetime.datetime(2026, 11, 1, 6, 0, tzinfo=pytz.utc)})
p = event('i', 'Pacific', datetime.datetime(2026, 7, 3, 9, 0), duration=datetime.timedelta(hours=1))
p['dtstart'].params['TZID'] = 'Pacific Standard Time'
event('j', 'Night shift', berlin.localize(datetime.datetime(2026, 7, 3, 23, 0)),
      berlin.localize(datetime.datetime(2026, 7, 4, 1, 0)))
event('k', 'Endless', berlin.localize(datetime.datetime(2026, 7, 1, 6, 0)),
      rrule={'freq': 'daily'})
event('l', 'Too early', berlin.localize(datetime.datetime(1750, 7, 3, 8, 0)))
open('made.ics', 'wb').write(cal.to_ical())
)";

// An import that places some events and refuses others keeps what it placed and still exits with
// 1. Here eleven of the twelve go in and the one from 1750 is refused; the report is checked
// first, then the stored days through an export.
TEST(IcalEndToEnd, AFileMadeByARealParserIsImportedIntoTheSlotsAndNotes) {
  if (!haveIcalendar()) GTEST_SKIP() << "python3-icalendar is not installed (scripts/install-deps)";
  InZone zone("Europe/Berlin");
  Installation inst;
  std::string out;
  // The script writes made.ics by a relative name, so the change of directory is put in front of
  // it; otherwise the file would land where the test was started.
  ASSERT_EQ(python(inst, "import os\nos.chdir('" + inst.dir().string() + "')\n" + kMakeFile, out),
            0)
      << out;
  std::string made = readFile(inst.file("made.ics"));
  ASSERT_FALSE(made.empty());

  std::string report;
  // The limit ends only the rule without an end: daily from 1 July gives 5 occurrences up to and
  // including 5 July. The monthly rule has its own end and runs on to 1 November.
  EXPECT_EQ(inst.tool({"import", "APPTS", "--ical", "--until", "2026-07-05"}, made, &report), 1)
      << report;
  // Weekly: the count of 4 gives 6, 9, 13 and 16 July; the excluded 9th still uses up one of them,
  // and the extra date of the 25th brings the total back to 4. Monthly: every second month gives
  // July, September and November, the last at 07:00 Berlin winter time, which is exactly the 06:00
  // UTC of its end.
  for (const char* said :
       {"\"Quarter past\" (line", "in the slot 11:00 as \"11:15 Quarter past\"",
        "shares its slot with \"Zahnarzt M\xC3\xBCller; Raum 4\"",
        "\"Costs 5 EUR\" for \"Costs 5 \xE2\x82\xAC\"", "\"Weekly\" (line",
        ": 4 occurrences placed", "\"Monthly\" (line", ": 3 occurrences placed",
        "5 occurrences placed, an endless rule up to 2026-07-05", "not placed: \"Too early\" (line",
        "1 occurrence lies outside 1801 to 2099", "11 of 12 events placed"})
    EXPECT_NE(report.find(said), std::string::npos) << said << "\n" << report;

  std::string ics;
  ASSERT_EQ(inst.tool({"export", "APPTS", "--ical"}, "", &ics), 0) << ics;
  // Start, end and summary are searched as one piece, which ties each text to its time.
  // Neighbouring slots with the same text come out as one event: Quarter past touches 11:00 and
  // 11:30 and is exported as 11:00 to 12:00. Clash changes only the 09:30 slot, so the dentist's
  // hour splits in two, and Night shift splits at midnight because each day is exported by itself.
  // 12:30 UTC becomes 14:30, and 09:00 at UTC-7 becomes 18:00.
  for (const char* line :
       {"DTSTART;TZID=Europe/Berlin:20260703T090000\r\nDTEND;TZID=Europe/Berlin:20260703T093000\r\n"
        "SUMMARY:Zahnarzt M\xC3\xBCller\\; Raum 4\r\n",
        "DTSTART;TZID=Europe/Berlin:20260703T093000\r\nDTEND;TZID=Europe/Berlin:20260703T100000\r\n"
        "SUMMARY:Zahnarzt M\xC3\xBCller\\; Raum 4 / Clash\r\n",
        "DTSTART;TZID=Europe/Berlin:20260703T143000\r\nDTEND;TZID=Europe/Berlin:20260703T150000\r\n"
        "SUMMARY:Call Bob\r\n",
        "DTSTART;TZID=Europe/Berlin:20260703T110000\r\nDTEND;TZID=Europe/Berlin:20260703T120000\r\n"
        "SUMMARY:11:15 Quarter past\r\n",
        "DTSTART;TZID=Europe/Berlin:20260703T180000\r\nDTEND;TZID=Europe/Berlin:20260703T190000\r\n"
        "SUMMARY:Pacific\r\n",
        "DTSTART;TZID=Europe/Berlin:20260703T230000\r\nDTEND;TZID=Europe/Berlin:20260704T000000\r\n"
        "SUMMARY:Night shift\r\n",
        "DTSTART;TZID=Europe/Berlin:20260704T000000\r\nDTEND;TZID=Europe/Berlin:20260704T010000\r\n"
        "SUMMARY:Night shift\r\n",
        "SUMMARY:Costs 5 EUR\r\n", "DTSTART;TZID=Europe/Berlin:20260706T080000\r\n",
        "DTSTART;TZID=Europe/Berlin:20260713T080000\r\n",
        "DTSTART;TZID=Europe/Berlin:20260716T080000\r\n",
        "DTSTART;TZID=Europe/Berlin:20260725T080000\r\n",
        "DTSTART;TZID=Europe/Berlin:20261101T070000\r\n", "DTSTART;VALUE=DATE:20260704\r\n",
        "SUMMARY:Holiday\r\nDESCRIPTION:Holiday\\nLine one\\nLine two\\, with a comma\r\n"})
    EXPECT_NE(ics.find(line), std::string::npos) << line << "\n" << ics;
  // These are the excluded Thursday, the first day after the limit of the endless rule, and the
  // month that the interval of 2 skips.
  for (const char* absent : {"20260709T0800", "20260706T0600", "20260801T070000"})
    EXPECT_EQ(ics.find(absent), std::string::npos) << absent << "\n" << ics;
}

// The readable event stands before the one whose date has only seven digits, so an import that
// stored events while reading would leave "Fine" behind. The exit status is 1 for a partly placed
// file as well; only the look into the stored data tells the two outcomes apart.
TEST(IcalEndToEnd, NothingIsWrittenUnlessTheWholeFileCanBeRead) {
  InZone zone("Europe/Berlin");
  Installation inst;
  std::string report;
  EXPECT_EQ(inst.tool({"import", "APPTS", "--ical"},
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                      "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20260703T090000\r\nSUMMARY:Fine\r\n"
                      "END:VEVENT\r\n"
                      "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:2026070\r\nSUMMARY:Broken\r\nEND:VEVENT\r\n"
                      "END:VCALENDAR\r\n",
                      &report),
            1);
  std::string csv;
  inst.tool({"export", "APPTS"}, "", &csv);
  EXPECT_EQ(csv.find("Fine"), std::string::npos) << csv;
}

}  // namespace
}  // namespace quarv
