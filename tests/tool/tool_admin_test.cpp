// quarvadm as an administrator meets it: values in the form people write
// them, levels that lock an account, files in use, progress and Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "data/direct.h"
#include "data/files.h"
#include "data/referenc.h"
#include "services/settings/settings.h"
#include "services/values/error.h"
#include "tool_harness.h"
#include "tool_process.h"

namespace quarv {
namespace {

using test::ToolDir;
using test::ToolProcess;
using test::ToolRun;

TEST(ToolTransfer, DatesAndTimesAreWrittenAsPeopleReadThem) {
  ToolDir dir;
  dir.init();
  // Every accepted form of a date and a time; date number 82188 is
  // 2026-01-05, time number 3240001 is 09:00:00.
  ASSERT_EQ(dir.run({"import", "LOG"},
                    "LOG:USERID,LOG:ACCESSDATE,LOG:ACCESSTIME\r\n"
                    "ann,2026-01-05,08:30:15\r\n"
                    "bob,82188,3240001\r\n"
                    "cid,2026-1-5,9:05\r\n"
                    "dan,2026-01-05,09:10:00.25\r\n"
                    "eve,,\r\n")
                .code,
            0);
  // By date and then time, so eve, who has neither, comes first. The columns that the import did
  // not name come out empty, or as 0 for the level.
  ToolRun out = dir.run({"export", "LOG", "--key", "LOG:DATEKEY"});
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_EQ(out.out,
            "LOG:USERID,LOG:ACT,LOG:DENIED,LOG:ACCESSDATE,LOG:ACCESSTIME,LOG:PROGRAMID,"
            "LOG:MENUCHOICE,LOG:DENIEDLEVEL\r\n"
            "eve,,,,,,,0\r\n"
            "ann,,,2026-01-05,08:30:15,,,0\r\n"
            "bob,,,2026-01-05,09:00:00,,,0\r\n"
            "cid,,,2026-01-05,09:05:00,,,0\r\n"
            "dan,,,2026-01-05,09:10:00.25,,,0\r\n");

  // A date held as text reads in both forms and is kept as the program
  // shows it.
  ASSERT_EQ(dir.run({"import", "REFERENC"},
                    "REF:DESCRIPTION,REF:DATE\r\nOne,2026-01-05\r\nTwo, 3/07/25\r\nThree,\r\n")
                .code,
            0);
  // In order of description, not of import: One, Three, Two.
  EXPECT_EQ(dir.run({"export", "REFERENC", "--key", "REF:BY_DESCRIPT"}).out,
            "REF:DESCRIPTION,REF:DATE,REF:COMMENTS\r\n"
            "One,2026-01-05,\r\nThree,,\r\nTwo,2025-03-07,\r\n");
  // Reads the file in this process as well, because the export shows only the ISO form and not the
  // text that is stored.
  Settings s = readSettings(dir.config());
  REFERENC.setPath((dir.data() / "REFERENC.DAT").string());
  setOwnerPasswords(s);
  REFERENC.OPEN();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  // SET on the key and one NEXT give the first record in that order, which is One.
  REFERENC.SET(REFERENC.BY_DESCRIPT);
  REFERENC.NEXT();
  EXPECT_EQ(REF.DATE.view(), " 1/05/26");
  REFERENC.CLOSE();
}

// Each case is one value just outside what its field takes, or in a form it does not take. The
// import must name the line and the field and leave the file as it was, rows before the bad one
// included.
TEST(ToolTransfer, ImportRefusesAValueItsFieldCannotHold) {
  struct Case {
    std::string file, csv, says;
  };
  const Case cases[] = {
      {"APPTS", "APP:DATE\r\n2026-01-05\r\n2026-02-30\r\n", "line 3: APP:DATE: not a date"},
      {"APPTS", "APP:DATE\r\n1800-12-31\r\n", "line 2: APP:DATE: not a date"},
      {"APPTS", "APP:DATE\r\n109212\r\n", "line 2: APP:DATE: not a date"},
      {"APPTS", "APP:DATE\r\n 1/05/26\r\n", "line 2: APP:DATE: not a date"},
      {"LOG", "LOG:ACCESSTIME\r\n24:00:00\r\n", "line 2: LOG:ACCESSTIME: not a time"},
      {"LOG", "LOG:ACCESSTIME\r\n09:60\r\n", "line 2: LOG:ACCESSTIME: not a time"},
      {"LOG", "LOG:ACCESSTIME\r\n8640001\r\n", "line 2: LOG:ACCESSTIME: not a time"},
      {"LOG", "LOG:ACCESSDATE\r\nMonday\r\n", "line 2: LOG:ACCESSDATE: not a date"},
      {"REFERENC", "REF:DATE\r\n13/45/26\r\n", "line 2: REF:DATE: not a date"},
      {"LEVEL", "LEV:LEVEL\r\n256\r\n", "line 2: LEV:LEVEL: out of range (0 to 255)"},
      {"LOG", "LOG:DENIEDLEVEL\r\n-1\r\n", "line 2: LOG:DENIEDLEVEL: out of range"},
      {"MOS_KEYS", "MOU:MOKEY_CODE\r\n2147483648\r\n", "line 2: MOU:MOKEY_CODE: out of range"},
  };
  for (const Case& c : cases) {
    ToolDir dir;
    dir.init();
    // With records already there, the comparison at the end also shows that the old ones survive a
    // refused import.
    ASSERT_EQ(dir.run({"seed", c.file, "--count", "3"}).code, 0);
    const std::string before = dir.run({"export", c.file}).out;
    ToolRun r = dir.run({"import", c.file}, c.csv);
    EXPECT_NE(r.code, 0) << c.csv;
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.csv << ": " << r.err;
    EXPECT_NE(r.err.find("nothing was added"), std::string::npos) << r.err;
    EXPECT_EQ(dir.run({"export", c.file}).out, before) << c.csv;
  }
}

// Beta goes in as the UTF-8 bytes CE B2 and the sharp s comes out as C3 9F. The literals break off
// before the e because it is a hex digit too and would be read as part of the escape.
TEST(ToolTransfer, TextsTakeTheCharactersTheProgramTakes) {
  ToolDir dir;
  dir.init();
  // Greek beta is typed for the sharp s of the code page, as at the keyboard.
  ASSERT_EQ(dir.run({"import", "MISCNBRS"},
                    "MIS:DESCRIPTION\r\nStra\xCE\xB2"
                    "e\r\n")
                .code,
            0);
  EXPECT_EQ(dir.run({"export", "MISCNBRS"}).out.substr(0, 0), "");
  EXPECT_NE(dir.run({"export", "MISCNBRS"})
                .out.find("\r\nStra\xC3\x9F"
                          "e,"),
            std::string::npos);
}

TEST(ToolVersion, BothProgramsSayTheirVersion) {
  ToolDir dir;
  // Without init: the version must be told before there is any configuration.
  ToolRun tool = dir.run({"--version"});
  EXPECT_EQ(tool.code, 0);
  EXPECT_EQ(tool.out, "quarvadm " QUARV_VERSION "\n");
  std::string out;
  FILE* p = popen(QUARV3_PATH " --version", "r");
  ASSERT_NE(p, nullptr);
  char buf[128];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // pclose gives the wait status, which is 0 only for a normal exit with code 0.
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(out, "quarv3 " QUARV_VERSION "\n");
}

// Level 9 is the highest that brings no warning; 12 and 255 are accepted, but the answer says what
// they mean. The password comes from standard input.
TEST(ToolLevels, AboveNineIsAnAccountRefusedEverywhere) {
  ToolDir dir;
  dir.init();
  ToolRun add = dir.run({"user", "add", "locked", "--level", "12"}, "pw\n");
  ASSERT_EQ(add.code, 0) << add.err;
  EXPECT_NE(add.out.find("refused everywhere"), std::string::npos) << add.out;
  ToolRun plain = dir.run({"user", "add", "open", "--level", "9"}, "pw\n");
  EXPECT_EQ(plain.out.find("refused"), std::string::npos) << plain.out;
  ToolRun up = dir.run({"user", "level", "open", "255"});
  ASSERT_EQ(up.code, 0) << up.err;
  EXPECT_NE(up.out.find("refused everywhere"), std::string::npos) << up.out;
  // Back to 0, so that the list below shows that the remark follows the present level and not the
  // one the account was added with.
  ASSERT_EQ(dir.run({"user", "level", "locked", "0"}).code, 0);
  EXPECT_EQ(dir.run({"user", "list"}).out, "locked       0\nopen       255  refused everywhere\n");
}

TEST(ToolHandover, OnlyForAUserOfUserDatWithThatLevel) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"user", "add", "alice", "--level", "4"}, "pw\n").code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // One name that is not in the file, and one that is but with another level than the one claimed.
  const Case cases[] = {
      {{"handover", "mallory", "4"}, "no user mallory"},
      {{"handover", "alice", "1"}, "has level 4, not 1"},
  };
  for (const Case& c : cases) {
    ToolRun r = dir.run(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // A refusal must leave standard output empty, so that a caller reading it gets nothing to act
    // on.
    EXPECT_EQ(r.out, "");
  }
  // The right level passes, and the name is matched without regard to case: the user was added as
  // alice.
  EXPECT_EQ(dir.run({"handover", "ALICE", "4"}).code, 0);
}

TEST(ToolFiles, CheckSaysThatAFileIsInUseAndByWhom) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"seed", "DIRECT", "--count", "5"}).code, 0);
  ASSERT_EQ(dir.run({"seed", "LOG", "--count", "5"}).code, 0);
  Settings s = readSettings(dir.config());
  DIRECT.setPath((dir.data() / "DIRECT.DAT").string());
  setOwnerPasswords(s);
  DIRECT.OPEN();  // as the program keeps it: for itself alone
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  ToolRun r = dir.run({"check"});
  // Closed before the results are looked at, since the last check in this test must find the file
  // free.
  DIRECT.CLOSE();
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.oneLineError()) << r.err;
  // The test itself holds the file, so its own process number is the one the tool has to report.
  const std::string me = "process " + std::to_string(getpid());
  EXPECT_NE(r.out.find("DIRECT.DAT    in use by " + me), std::string::npos) << r.out;
  // A file in use does not end the check: the others are still read and reported.
  EXPECT_NE(r.out.find("LOG.DAT       5 records, 1 key in step"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("DIRECT.DAT: in use by " + me), std::string::npos) << r.err;
  // In use is not damaged: the message must not send anyone off to rebuild a file that is only
  // open elsewhere.
  EXPECT_EQ(r.err.find("attention"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("rebuild"), std::string::npos) << r.err;
  EXPECT_EQ(dir.run({"check"}).code, 0);
}

// Every command that meets a file held by a running program names it, as
// check does.
TEST(ToolFiles, EveryCommandNamesTheProgramThatHoldsAFile) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"seed", "DIRECT", "--count", "5"}).code, 0);
  Settings s = readSettings(dir.config());
  DIRECT.setPath((dir.data() / "DIRECT.DAT").string());
  setOwnerPasswords(s);
  DIRECT.OPEN();  // as the program keeps it: for itself alone
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  const std::string held = "DIRECT.DAT is in use by process " + std::to_string(getpid());
  // The first list spells out its type because the type of the whole braced range is deduced from
  // it. Each command gets the same CSV as input, which is there for the import.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"export", "DIRECT"},
                                               {"import", "DIRECT"},
                                               {"seed", "DIRECT", "--count", "1"},
                                               {"rebuild", "DIRECT"}}) {
    ToolRun r = dir.run(args, "DIR:LASTNAME\nSmith\n");
    EXPECT_NE(r.code, 0) << args[0];
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(held), std::string::npos) << args[0] << ": " << r.err;
  }
  // Only after the loop, so that all four commands meet the file while it is held.
  DIRECT.CLOSE();
}

TEST(ToolUsers, ListBeforeAnyUserSaysThereAreNoneYet) {
  ToolDir dir;
  dir.init();
  ToolRun r = dir.run({"user", "list"});
  // Having no users is an answer and not an error: exit code 0, the hint on standard output and
  // nothing on standard error.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "There are no users yet: add the first with `quarvadm user add ID --level N`.\n");
  EXPECT_EQ(r.err, "");
}

// Seeded appointments begin today, so that the calendar's clearing of old
// days keeps them; counts agree with their nouns.
TEST(ToolSeed, AppointmentsBeginTodayAndOneRecordIsOneRecord) {
  ToolDir dir;
  dir.init();
  ToolRun seeded = dir.run({"seed", "APPTS", "--count", "1"});
  ASSERT_EQ(seeded.code, 0) << seeded.err;
  // Only the beginning is compared, because the time taken follows and differs from run to run.
  EXPECT_TRUE(seeded.out.starts_with("Added 1 record to APPTS.DAT in ")) << seeded.out;
  ToolRun csv = dir.run({"export", "APPTS"});
  ASSERT_EQ(csv.code, 0) << csv.err;
  char iso[16];
  // Today by the local clock, written in the form the export uses for dates.
  const std::time_t now = std::time(nullptr);
  std::strftime(iso, sizeof iso, "%Y-%m-%d", std::localtime(&now));
  EXPECT_NE(csv.out.find(iso), std::string::npos) << csv.out;
  ToolRun rebuilt = dir.run({"rebuild", "APPTS"});
  EXPECT_NE(rebuilt.out.find("(1 record)"), std::string::npos) << rebuilt.out;
}

TEST(ToolProgress, ALineOnATerminalOnly) {
  ToolDir dir;
  dir.init();
  struct Case {
    std::vector<std::string> args;
    ToolProcess::Stderr where;
    bool shown;
  };
  // The cases share one directory and run in this order: the three seedings leave 9000 records in
  // DIRECT.DAT for the export, check and rebuild after them. A line is expected only with a
  // terminal and without --quiet.
  const Case cases[] = {
      {{"seed", "DIRECT", "--count", "3000"}, ToolProcess::Stderr::Terminal, true},
      {{"seed", "DIRECT", "--count", "3000"}, ToolProcess::Stderr::Pipe, false},
      {{"--quiet", "seed", "DIRECT", "--count", "3000"}, ToolProcess::Stderr::Terminal, false},
      {{"export", "DIRECT"}, ToolProcess::Stderr::Terminal, true},
      {{"check"}, ToolProcess::Stderr::Terminal, true},
      {{"check"}, ToolProcess::Stderr::Pipe, false},
      {{"rebuild", "DIRECT"}, ToolProcess::Stderr::Terminal, true},
  };
  // Goes by position with cases, so a case added or moved there needs the same here. The text is
  // read only for cases that show a line.
  const char* says[] = {"Seeding DIRECT.DAT: ",   "Seeding DIRECT.DAT: ",  "",
                        "Exporting DIRECT.DAT: ", "Checking DIRECT.DAT: ", "",
                        "Rebuilding DIRECT.DAT: "};
  int i = 0;
  for (const Case& c : cases) {
    ToolProcess p(dir, c.args, c.where);
    EXPECT_EQ(p.wait(), 0) << c.args[0] << ": " << p.err();
    if (c.shown) {
      EXPECT_NE(p.err().find(says[i]), std::string::npos) << c.args[0] << ": " << p.err();
      // Wiped at the end: the line's last bytes go back to column 1 and
      // clear it.
      EXPECT_TRUE(p.err().ends_with("\r\033[K")) << p.err();
    } else {
      // Without a line, standard error must be wholly empty, with no stray control bytes either.
      EXPECT_EQ(p.err(), "") << c.args[0];
    }
    ++i;
  }
}

TEST(ToolProgress, CtrlCStopsAnImportAndLeavesTheFileAsItWas) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"seed", "DIRECT", "--count", "20"}).code, 0);
  const std::string before = dir.run({"export", "DIRECT"}).out;
  // A terminal for standard error, since the progress line that the test waits for is shown only
  // there.
  ToolProcess p(dir, {"import", "DIRECT"}, ToolProcess::Stderr::Terminal);
  p.write("DIR:LASTNAME\r\nSmith\r\nJones\r\n");
  // The import reads on: its line shows while standard input stays open.
  ASSERT_TRUE(p.waitForError("Importing DIRECT.DAT: reading")) << p.err();
  // Sent only once the line has been seen, so the signal surely reaches an import that is under
  // way and not one still starting.
  p.signal(SIGINT);
  // 130 is 128 + 2, the usual exit code for an end by SIGINT.
  EXPECT_EQ(p.wait(), 130) << p.err();
  EXPECT_NE(p.err().find("Stopped by Ctrl-C; no file was changed."), std::string::npos) << p.err();
  // The two rows already sent must not have reached the file, and the check after this shows that
  // its keys are still in step.
  EXPECT_EQ(dir.run({"export", "DIRECT"}).out, before);
  EXPECT_EQ(dir.run({"check"}).code, 0);
}

}  // namespace
}  // namespace quarv
