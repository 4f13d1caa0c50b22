// quarvadm as scripts and administrators use it: the real binary in a
// temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/direct.h"
#include "data/files.h"
#include "data/user.h"
#include "services/crypto/handover.h"
#include "services/crypto/password.h"
#include "services/settings/settings.h"
#include "services/values/error.h"
#include "tool_harness.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;
using test::ToolDir;
using test::ToolRun;

// The USER records as the program reads them.
std::vector<UsrRecord> readUsers(const ToolDir& dir) {
  // Opens the file in the test's own process, through the same global USER object and USR buffer
  // the program uses. The path and the owner passwords have to be in place before SHARE, which
  // opens the file with them.
  Settings s = readSettings(dir.config());
  std::vector<UsrRecord> users;
  USER.setPath((dir.data() / "USER.DAT").string());
  setOwnerPasswords(s);
  USER.SHARE();
  EXPECT_EQ(ERRORCODE(), 0) << ERROR();
  // SET without a key goes through the file in record order, so the first user added is users[0].
  // NEXT fills the shared USR buffer, which is why each record is copied out before the following
  // NEXT.
  USER.SET();
  while (ERRORCODE() == 0 && !USER.isEOF()) {
    USER.NEXT();
    // A failed NEXT leaves no record worth keeping; the error then ends the loop.
    if (ERRORCODE() == 0) users.push_back(USR);
  }
  // USER is global and outlives the test, so it is closed here: the next call points it at another
  // directory, and later runs of the tool find the file not held by this process.
  USER.CLOSE();
  return users;
}

// Counts line feeds, so a last line without one is not counted: "a\nb" gives 1.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// CSV records end in CR LF; a line break inside a memo is a LF alone.
int records(const std::string& csv) {
  // The search goes on two characters after each hit, past the whole CR LF. "H\r\nx\ny\r\n" gives
  // 2, since the LF inside the memo has no CR before it. The header counts as a record, so an
  // export of 40 records gives 41.
  int n = 0;
  for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
    ++n;
  return n;
}

TEST(ToolInit, MakesPrivateSettingsAndNeverOverwritesThem) {
  ToolDir dir;
  dir.init();
  // st_mode also carries the file type, so the checks mask it with 0777 and compare the permission
  // bits alone: 0600 for the file, 0700 for its directory.
  struct stat st {};
  ASSERT_EQ(stat(dir.config().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir.config().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Owner passwords long and random enough to be keys on their own, and a
  // salt and a log secret of the installation's own.
  Settings s = readSettings(dir.config());
  for (const std::string& pw : {s.dataPassword, s.userPassword}) {
    ASSERT_EQ(pw.size(), 32u);
    EXPECT_TRUE(std::all_of(pw.begin(), pw.end(), [](char c) { return std::isalnum(c); })) << pw;
  }
  EXPECT_NE(s.dataPassword, s.userPassword);
  EXPECT_EQ(s.keyDerivation, Settings::KeyDerivation::Blake2b);
  EXPECT_EQ(s.cipherSalt.size(), 32u);
  EXPECT_GE(s.logSecret.size(), 64u);
  EXPECT_GE(s.handoverSecret.size(), 64u);
  // A second installation shows that the salt is drawn anew by each init and is not a constant of
  // the program.
  ToolDir other;
  other.init();
  EXPECT_NE(readSettings(other.config()).cipherSalt, s.cipherSalt);

  // Taken before the second init, so that the comparison below covers the whole file byte by byte
  // and not just the values that readSettings returns.
  const std::string before = test::readFile(dir.config());
  ToolRun again = dir.run({"init"});
  EXPECT_NE(again.code, 0);
  EXPECT_TRUE(again.oneLineError()) << again.err;
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(test::readFile(dir.config()), before);
  // The passwords are never shown.
  EXPECT_EQ(again.err.find(s.dataPassword), std::string::npos);
}

// New settings could not open the files already there: init says so and
// writes nothing, unless told to.
TEST(ToolInit, RefusesADirectoryThatHoldsDataFilesUnlessForced) {
  ToolDir dir;
  dir.init();
  // Adding a user creates USER.DAT. Removing the settings afterwards leaves a data file whose keys
  // are gone; with the settings still there, init would stop at "already exists" and never reach
  // the check meant here.
  ASSERT_EQ(dir.run({"user", "add", "Alice", "--level", "3"}, "Secret\n").code, 0);
  std::filesystem::remove(dir.config());

  ToolRun refused = dir.run({"init"});
  EXPECT_NE(refused.code, 0);
  EXPECT_TRUE(refused.oneLineError()) << refused.err;
  EXPECT_NE(refused.err.find("USER.DAT"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("QUARV_CONFIG"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir.config()));

  // The same command passes with --force alone added, so the refusal above came from the data
  // files and from nothing else in the directory.
  ToolRun forced = dir.run({"init", "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_TRUE(std::filesystem::exists(dir.config()));
}

// Settings of another directory: every command says so in one sentence
// that names the settings file and how to point at the right one.
TEST(ToolFiles, SettingsOfAnotherDirectoryAreNamedInOneSentence) {
  ToolDir dir;
  dir.init();
  // Two files are made under the first settings, which are then replaced by new ones with other
  // passwords. Since both refuse the new keys, the settings are to blame, unlike in the next test,
  // where one file still opens.
  ASSERT_EQ(dir.run({"user", "add", "Alice", "--level", "3"}, "Secret\n").code, 0);
  ASSERT_EQ(dir.run({"seed", "DIRECT", "--count", "3"}).code, 0);
  std::filesystem::remove(dir.config());
  ASSERT_EQ(dir.run({"init", "--force"}).code, 0);
  // The first element spells out its type because the element type of the braced list is deduced
  // from it; the shorter {"check"} could not supply it.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"user", "list"}, {"check"}, {"export", "DIRECT"}}) {
    ToolRun r = dir.run(command);
    EXPECT_NE(r.code, 0) << command[0];
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(dir.config().string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("set QUARV_CONFIG to the settings file"), std::string::npos) << r.err;
    // The engine's own error text must not come through: it would point at the file, while the
    // cause is the settings.
    EXPECT_EQ(r.err.find("INVALID ACCESS CODE"), std::string::npos) << r.err;
  }
}

// A file that alone refuses keys which open the other files is damaged,
// and is not taken for settings of another directory.
TEST(ToolFiles, AFileThatAloneRefusesTheKeysIsNotBlamedOnTheSettings) {
  ToolDir dir;
  dir.init();
  // USER.DAT is the witness here: it opens with the current keys, which proves the settings right.
  // DIRECT.DAT is then written as 8192 equal bytes, which no key can open.
  ASSERT_EQ(dir.run({"user", "add", "Alice", "--level", "3"}, "Secret\n").code, 0);
  std::ofstream(dir.data() / "DIRECT.DAT", std::ios::binary) << std::string(8192, 'Z');
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"check"}, {"export", "DIRECT"}}) {
    ToolRun r = dir.run(command);
    EXPECT_NE(r.code, 0) << command[0];
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find("DIRECT.DAT"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("INVALID ACCESS CODE"), std::string::npos) << r.err;
    // Naming QUARV_CONFIG here would send the administrator to look for other settings although
    // the present ones open USER.DAT.
    EXPECT_EQ(r.err.find("QUARV_CONFIG"), std::string::npos) << r.err;
  }
  EXPECT_EQ(dir.run({"user", "list"}).code, 0);
}

// Walks one directory through the life of two users, each step building on the one before. The
// tool changes the file and readUsers looks at the stored record, so what the commands print and
// what they write are both checked.
TEST(ToolUsers, AddListChangeAndRemove) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"user", "add", "Alice", "--level", "3"}, "Secret\n").code, 0);
  // An empty line is a blank password and is accepted. No line at all is refused, as the next test
  // shows, so a script whose input is missing does not create a user without a password.
  ASSERT_EQ(dir.run({"user", "add", "BOB", "--level", "7"}, "\n").code, 0);  // blank password

  // IDs are compared without regard to case: ALICE collides with the stored Alice. The commands
  // further down find the same record as alice, and BOB as bob.
  ToolRun dup = dir.run({"user", "add", "ALICE", "--level", "1"}, "x\n");
  EXPECT_NE(dup.code, 0);
  EXPECT_TRUE(dup.oneLineError()) << dup.err;
  EXPECT_NE(dup.err.find("already exists"), std::string::npos) << dup.err;

  ToolRun list = dir.run({"user", "list"});
  ASSERT_EQ(list.code, 0) << list.err;
  // The ID is shown in the case it was given, padded so that the level stands in column 14: 5
  // letters and 8 blanks for Alice, 3 letters and 10 blanks for BOB.
  EXPECT_EQ(list.out, "Alice        3\nBOB          7\n");

  auto users = readUsers(dir);
  ASSERT_EQ(users.size(), 2u);
  // "Secret" was typed, yet both the upper and the lower case form match, so the case of a
  // password does not count either.
  EXPECT_TRUE(verifyPassword("SECRET", users[0].PWHASH.str()));
  EXPECT_TRUE(verifyPassword("secret", users[0].PWHASH.str()));
  EXPECT_FALSE(verifyPassword("", users[0].PWHASH.str()));
  EXPECT_TRUE(verifyPassword("", users[1].PWHASH.str()));
  // The password lives in PWHASH alone; the PASSWORD field holds the fixed PASSWORD_SEALED mark,
  // also for the user with a blank password.
  for (auto& u : users) EXPECT_EQ(u.PASSWORD.view(), PASSWORD_SEALED);

  ASSERT_EQ(dir.run({"user", "level", "alice", "5"}).code, 0);
  ASSERT_EQ(dir.run({"user", "password", "alice"}, "Changed\n").code, 0);
  // The vector holds copies from the earlier reading, so the file has to be read again to see the
  // new level and hash.
  users = readUsers(dir);
  EXPECT_EQ(users[0].LEVEL, 5);
  EXPECT_TRUE(verifyPassword("changed", users[0].PWHASH.str()));
  EXPECT_FALSE(verifyPassword("secret", users[0].PWHASH.str()));

  ASSERT_EQ(dir.run({"user", "remove", "bob"}).code, 0);
  EXPECT_EQ(dir.run({"user", "list"}).out, "Alice        5\n");
  ToolRun gone = dir.run({"user", "remove", "bob"});
  EXPECT_NE(gone.code, 0);
  EXPECT_TRUE(gone.oneLineError()) << gone.err;
}

TEST(ToolUsers, RefusesWhatTheSignOnCouldNeverMatch) {
  ToolDir dir;
  dir.init();
  struct Case {
    std::vector<std::string> args;
    std::string input, says;
  };
  // The values sit just past their limits: "elevenchars" has 11 characters where 10 fit, and 256
  // is one above the highest level, 255. The first case gives empty input, not an empty line, and
  // so has no password to read.
  const Case cases[] = {
      {{"user", "add", "carol", "--level", "2"}, "", "No password line"},
      {{"user", "add", "carol", "--level", "2"}, "elevenchars\n", "10 characters at most"},
      {{"user", "add", "carol", "--level", "256"}, "pw\n", "0 to 255"},
      {{"user", "add", "elevenchars", "--level", "2"}, "pw\n", "10 characters at most"},
      {{"user", "add", "  ", "--level", "2"}, "pw\n", "blank"},
      {{"user", "add", "carol", "--level", "2"}, "tab\there\n", "cannot be typed"},
  };
  for (const Case& c : cases) {
    ToolRun r = dir.run(c.args, c.input);
    EXPECT_NE(r.code, 0) << c.args[2] << " " << c.input;
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // One look at the end covers all the cases: had any of them stored its user in spite of the
  // error, the list would not be empty.
  EXPECT_EQ(dir.run({"user", "list"}).out,
            "There are no users yet: add the first with `quarvadm user add ID --level N`.\n");
}

TEST(ToolFailures, EveryFailureIsOneLineAndNonZero) {
  ToolDir dir;
  // Has to run before init, while there is no settings file. The message is compared whole, since
  // it tells a new administrator what to do next.
  ToolRun noSettings = dir.run({"user", "list"});
  EXPECT_NE(noSettings.code, 0);
  EXPECT_EQ(noSettings.err, "quarvadm: No settings file at " + dir.config().string() +
                                ": run `quarvadm init` first, or set QUARV_CONFIG to the "
                                "settings file of this directory.\n");
  dir.init();
  // All of them run on a directory fresh from init, with no user added and no file seeded, so even
  // well-formed commands such as check and rebuild have nothing to work on. A case that succeeded
  // and created a file would change what the later ones meet, so keep successful commands out of
  // this list.
  const std::vector<std::vector<std::string>> cases = {
      {"export", "NOSUCH"},
      {"export", "DIRECT", "--key", "DIR:BY_NOTHING"},
      {"export", "DIRECT"},  // no DIRECT.DAT yet
      {"handover", "alice", "12"},
      {"seed", "USER", "--count", "3"},
      {"seed", "LEVEL", "--count", "300"},
      {"rebuild", "DIRECT"},
      {"check"},
      {"user"},
      {"frobnicate"},
      {"user", "add", "x", "--level", "abc"},
  };
  for (auto& args : cases) {
    ToolRun r = dir.run(args);
    EXPECT_NE(r.code, 0) << args[0];
    EXPECT_TRUE(r.oneLineError()) << args[0] << ": " << r.err;
  }
}

TEST(ToolHandover, TokenCarriesTheUserAndLevel) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"user", "add", "alice", "--level", "4"}, "pw\n").code, 0);
  ToolRun r = dir.run({"handover", "alice", "4", "--ttl", "30"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(lines(r.out), 1);
  // Drops the line feed that ends the output; the check for exactly one line above ensures that
  // what remains is the token alone.
  std::string token = r.out.substr(0, r.out.size() - 1);
  Settings s = readSettings(dir.config());
  // The time is an argument of verifyHandover, so expiry is tested without waiting. A token made
  // at second 100 with a ttl of 30 is good until about 130; this check comes moments later and
  // passes, while the one below asks for at least 131 and must fail.
  auto user = verifyHandover(s.handoverSecret, token, std::time(nullptr));
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userId, "alice");
  EXPECT_EQ(user->level, 4);
  EXPECT_FALSE(verifyHandover(s.handoverSecret, token, std::time(nullptr) + 31));
}

TEST(ToolTransfer, ExportImportGivesTheSameRecords) {
  struct Case {
    std::string file, key;
  };
  // An empty key means an export without --key.
  const Case cases[] = {{"DIRECT", "DIR:BY_LASTNAME"}, {"ADDRESS", ""},
                        {"APPTS", "APP:DATE_KEY"},     {"REFERENC", ""},
                        {"MISCNBRS", "MIS:BY_DESC"},   {"LOG", ""}};
  // The second directory never runs init: it gets a copy of the first one's settings. The config
  // directory is created by hand because copy_file does not create it.
  ToolDir from, to;
  from.init();
  fs::create_directories(to.config().parent_path());
  fs::copy_file(from.config(), to.config());
  for (const Case& c : cases) {
    ASSERT_EQ(from.run({"seed", c.file, "--count", "40", "--seed", "3"}).code, 0) << c.file;
    // The same arguments export from both directories, so the records come out in the same order
    // and the texts can be compared as they are.
    std::vector<std::string> args = {"export", c.file};
    if (!c.key.empty()) args.insert(args.end(), {"--key", c.key});
    ToolRun out = from.run(args);
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(records(out.out), 41) << c.file;  // the header and 40 records
    ToolRun in = to.run({"import", c.file}, out.out);
    ASSERT_EQ(in.code, 0) << c.file << ": " << in.err;
    EXPECT_EQ(to.run(args).out, out.out) << c.file;
  }
}

// A file named on the command line is read as standard input would be,
// and -o writes the export into a file, replaced only when it is complete.
TEST(ToolTransfer, ImportReadsANamedFileAndExportWritesOne) {
  ToolDir from, to;
  from.init();
  fs::create_directories(to.config().parent_path());
  fs::copy_file(from.config(), to.config());
  ASSERT_EQ(from.run({"seed", "DIRECT", "--count", "5"}).code, 0);
  // The export on standard output is the yardstick for the rest of the test: the written file, the
  // export to "-" and the export after the import must all equal it.
  const std::string csv = from.run({"export", "DIRECT"}).out;
  const fs::path file = from.data() / "direct.csv";
  ToolRun wrote = from.run({"export", "DIRECT", "-o", file.string()});
  ASSERT_EQ(wrote.code, 0) << wrote.err;
  EXPECT_EQ(wrote.out, "");
  EXPECT_EQ(test::readFile(file), csv);
  // The exported file holds the records in the clear, so it is readable and writable for its owner
  // alone, like the settings file.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(from.run({"export", "DIRECT", "-o", "-"}).out, csv);

  ToolRun in = to.run({"import", "DIRECT", file.string()});
  ASSERT_EQ(in.code, 0) << in.err;
  EXPECT_EQ(to.run({"export", "DIRECT"}).out, csv);
  ToolRun dash = to.run({"import", "ADDRESS", "-"}, "ADD:LAST\r\nDoe\r\n");
  EXPECT_EQ(dash.code, 0) << dash.err;

  // Failures name the file and change nothing: a missing input, an export
  // that fails (no such key), an export over a data file.
  ToolRun missing = to.run({"import", "DIRECT", (to.data() / "none.csv").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.oneLineError()) << missing.err;
  EXPECT_NE(missing.err.find("none.csv"), std::string::npos) << missing.err;
  // The target already exists from the export above. The run fails on the unknown key, and the
  // file must keep its former contents instead of being cut to nothing.
  EXPECT_EQ(from.run({"export", "DIRECT", "--key", "NOPE", "-o", file.string()}).code, 1);
  EXPECT_EQ(test::readFile(file), csv);
  const std::string data = test::readFile(from.data() / "DIRECT.DAT");
  // The tool runs in the data directory, so this relative name is the very file the export reads
  // from. Writing there would replace the data with its own CSV.
  ToolRun over = from.run({"export", "DIRECT", "-o", "DIRECT.DAT"});
  EXPECT_EQ(over.code, 1);
  EXPECT_TRUE(over.oneLineError()) << over.err;
  EXPECT_EQ(test::readFile(from.data() / "DIRECT.DAT"), data);
  // Looks for an unfinished file left beside the target, with a name such as direct.csv.x. The
  // finished direct.csv does not match, because no dot follows its "csv".
  for (auto& entry : fs::directory_iterator(from.data()))
    EXPECT_EQ(entry.path().filename().string().find(".csv."), std::string::npos) << entry.path();
}

TEST(ToolTransfer, ExportQuotesAndNamesColumnsAsTheLayout) {
  ToolDir dir;
  dir.init();
  // The columns come in another order than in the file's layout, and six of the nine are left out.
  // The export puts LASTNAME first again and gives the missing ones as empty values. The comma and
  // the quotes make quoting necessary; the accented letters have to come back as the same UTF-8
  // bytes.
  const std::string csv =
      "DIR:FIRSTNAM,DIR:LASTNAME,DIR:MEMO\r\n"
      "Ann,\"O'Neil, Jr\",\"says \"\"hi\"\"\"\r\n"
      "Zo\xC3\xAB,\xC3\x85str\xC3\xB6m,\r\n";
  ASSERT_EQ(dir.run({"import", "DIRECT"}, csv).code, 0);
  ToolRun out = dir.run({"export", "DIRECT"});
  EXPECT_EQ(out.out,
            "DIR:LASTNAME,DIR:FIRSTNAM,DIR:ORGCODE,DIR:EXT,DIR:ALTEXT,DIR:LOCCODE,DIR:EMPSTAT,"
            "DIR:COMMENT,DIR:MEMO\r\n"
            "\"O'Neil, Jr\",Ann,,,,,,,\"says \"\"hi\"\"\"\r\n"
            "\xC3\x85str\xC3\xB6m,Zo\xC3\xAB,,,,,,,\r\n");
}

TEST(ToolTransfer, MemoLinesAreLinesOfTheCsvValue) {
  ToolDir dir;
  dir.init();
  // DIR:MEMO is 7 lines of 47: the second line begins at character 48.
  const std::string flowing(47, 'a');
  ASSERT_EQ(dir.run({"import", "DIRECT"},
                    "DIR:LASTNAME,DIR:MEMO\r\n"
                    "One,\"first line\n\nthird  \nfourth\n\n\"\r\n"
                    "Two," +
                        flowing + "bbb\r\n")
                .code,
            0);
  // By last name, One comes before Two. The eight commas after the name close LASTNAME and the
  // seven empty fields between it and the memo.
  ToolRun out = dir.run({"export", "DIRECT", "--key", "DIR:BY_LASTNAME"});
  EXPECT_NE(out.out.find("One,,,,,,,,\"first line\n\nthird\nfourth\"\r\n"), std::string::npos)
      << out.out;
  EXPECT_NE(out.out.find("Two,,,,,,,,\"" + flowing + "\nbbb\"\r\n"), std::string::npos) << out.out;

  struct Case {
    std::string memo, says;
  };
  // Each case is one step past a limit: a line of 48 where 47 fit, 8 lines where there are 7, and
  // 330 characters where 7 * 47 = 329 fit. The first is refused only because a line break follows;
  // without one, as with Two above, the text would flow on to the next line.
  const Case cases[] = {
      {"\"" + std::string(48, 'x') + "\nsecond\"", "line 1 is longer than 47 characters"},
      {"\"1\n2\n3\n4\n5\n6\n7\n8\"", "more than 7 lines"},
      {std::string(330, 'x'), "too long (329 characters at most)"},
  };
  for (const Case& c : cases) {
    ToolRun r = dir.run({"import", "DIRECT"}, "DIR:LASTNAME,DIR:MEMO\r\nThree," + c.memo + "\r\n");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("line 2: DIR:MEMO: " + c.says), std::string::npos) << r.err;
  }
}

TEST(ToolTransfer, UserExportHasNoPasswords) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"user", "add", "alice", "--level", "3"}, "Secret\n").code, 0);
  ToolRun out = dir.run({"export", "USER"});
  ASSERT_EQ(out.code, 0) << out.err;
  // The header shows that neither PASSWORD nor PWHASH is a column of the export, not even an empty
  // one.
  EXPECT_EQ(out.out, "USR:USERID,USR:LEVEL,USR:INFO1,USR:INFO2,USR:INFO3\r\nalice,3,,,\r\n");
  // A hash cannot be brought in either. That bob was not added shows below, where the file holds
  // two users: alice and carol.
  ToolRun in = dir.run({"import", "USER"}, "USR:USERID,USR:PWHASH\r\nbob,$argon2id$x\r\n");
  EXPECT_NE(in.code, 0);
  // Imported users can sign on only once they are given a password.
  ASSERT_EQ(dir.run({"import", "USER"}, "USR:LEVEL,USR:USERID\r\n4,carol\r\n").code, 0);
  auto users = readUsers(dir);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[1].USERID, "carol");
  EXPECT_EQ(users[1].LEVEL, 4);
  EXPECT_EQ(users[1].PASSWORD.view(), PASSWORD_SEALED);
  // An imported user is not a user with a blank password: the empty string must fail here, whereas
  // it passes for BOB in the test of user add.
  EXPECT_FALSE(verifyPassword("", users[1].PWHASH.str()));
}

TEST(ToolTransfer, ImportWithABadLineAddsNothingAndNamesTheLine) {
  struct Case {
    std::string file, csv, says;
  };
  const Case cases[] = {
      {"DIRECT", "DIR:LASTNAME,DIR:NOSUCH\r\nSmith,x\r\n",
       "line 1: DIRECT has no field \"DIR:NOSUCH\""},
      {"DIRECT", "DIR:LASTNAME\r\nSmith\r\nJones\r\nFeatherstonehaugh\r\nBrown\r\n",
       "line 4: DIR:LASTNAME: too long (12 characters at most)"},
      {"DIRECT", "DIR:LASTNAME,DIR:EXT\r\nSmith,1\r\nJones\r\n", "line 3: 1 values for 2 columns"},
      {"APPTS", "APP:DATE,APP:AM\r\n80000,1\r\n80001,x\r\n", "line 3: APP:AM: not a whole number"},
      {"APPTS", "APP:DATE\r\n80000\r\n80001\r\n80000\r\n",
       "line 4: duplicates line 2 in key APP:DATE_KEY"},
      {"APPTS", "APP:DATE\r\n80001\r\n90000\r\n",
       "line 3: APPTS.DAT already holds this value of APP:DATE_KEY"},
      {"DIRECT", "DIR:LASTNAME\r\n\"Smith\r\n", "line 2: a quoted value is not closed"},
      {"MISCNBRS", "MIS:DESCRIPTION\r\n\xE2\x82\xAC desk\r\n", "line 2: MIS:DESCRIPTION: holds"},
  };
  // A new directory for each case, so that nothing left by one import can be taken for the work of
  // another.
  for (const Case& c : cases) {
    ToolDir dir;
    dir.init();
    // APPTS already holds a record for date 90000.
    ASSERT_EQ(dir.run({"import", "APPTS"}, "APP:DATE\r\n90000\r\n").code, 0);
    // Most cases have good lines before the bad one, so an import that stored as it read would
    // show here. DIRECT has no file yet in its cases: its export fails before and after, and the
    // refused import must not change that.
    const std::string before = dir.run({"export", c.file}).out;
    ToolRun r = dir.run({"import", c.file}, c.csv);
    EXPECT_NE(r.code, 0) << c.csv;
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was added"), std::string::npos) << r.err;
    EXPECT_EQ(dir.run({"export", c.file}).out, before) << c.csv;
  }
}

TEST(ToolSeed, SameSeedSameRecords) {
  // Each directory has its own init and so its own passwords and salt. Equal exports from a and b
  // therefore show that the records depend on the seed number and not on the installation. The
  // exports are compared, since the data files are enciphered differently.
  ToolDir a, b, c;
  for (ToolDir* d : {&a, &b, &c}) d->init();
  for (auto file : {"DIRECT", "APPTS", "ADDRESS"}) {
    ASSERT_EQ(a.run({"seed", file, "--count", "200", "--seed", "7"}).code, 0);
    ASSERT_EQ(b.run({"seed", file, "--count", "200", "--seed", "7"}).code, 0);
    ASSERT_EQ(c.run({"seed", file, "--count", "200", "--seed", "8"}).code, 0);
    std::string ea = a.run({"export", file}).out;
    EXPECT_EQ(records(ea), 201);
    EXPECT_EQ(ea, b.run({"export", file}).out) << file;
    EXPECT_NE(ea, c.run({"export", file}).out) << file;
  }
}

TEST(ToolSeed, FillsEveryFileTheProgramUses) {
  ToolDir dir;
  dir.init();
  for (auto file :
       {"DIRECT", "MISCNBRS", "REFERENC", "ADDRESS", "APPTS", "LOG", "LEVEL", "MOS_KEYS"}) {
    ToolRun r = dir.run({"seed", file, "--count", "10"});
    ASSERT_EQ(r.code, 0) << file << ": " << r.err;
    EXPECT_EQ(records(dir.run({"export", file}).out), 11) << file;
  }
  ToolRun check = dir.run({"check"});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
  // One line for each of the eight files seeded above. USER.DAT is not among them, as no user was
  // added; a file added to the list above changes this number too.
  EXPECT_EQ(lines(check.out), 8) << check.out;
}

TEST(ToolFiles, CheckFindsADamagedKeyAndRebuildRepairsIt) {
  ToolDir dir;
  dir.init();
  // LOG is the file to be damaged; DIRECT stays whole and shows that check still reports a good
  // file as good.
  ASSERT_EQ(dir.run({"seed", "LOG", "--count", "30"}).code, 0);
  ASSERT_EQ(dir.run({"seed", "DIRECT", "--count", "30"}).code, 0);
  ASSERT_EQ(dir.run({"check"}).code, 0);
  const std::string before = dir.run({"export", "LOG", "--key", "LOG:DATEKEY"}).out;

  // LOG.DAT has no owner password: the database engine's own shell can
  // reach it and drop the index of its one key.
  ASSERT_EQ(std::system(("sqlcipher " + (dir.data() / "LOG.DAT").string() +
                         " 'DROP INDEX key0;' >/dev/null 2>&1")
                            .c_str()),
            0);
  // Standard error carries the one line on the damaged file with the command that repairs it,
  // while the state of the other file goes to standard output.
  ToolRun check = dir.run({"check"});
  EXPECT_NE(check.code, 0);
  EXPECT_TRUE(check.oneLineError()) << check.err;
  EXPECT_NE(check.err.find("LOG.DAT"), std::string::npos) << check.err;
  EXPECT_NE(check.err.find("quarvadm rebuild LOG"), std::string::npos) << check.err;
  EXPECT_NE(check.out.find("DIRECT.DAT    30 records, 5 keys in step"), std::string::npos)
      << check.out;

  ToolRun rebuild = dir.run({"rebuild", "LOG"});
  EXPECT_EQ(rebuild.code, 0) << rebuild.err;
  EXPECT_EQ(rebuild.out, "Rebuilt the keys of LOG.DAT (30 records).\n");
  EXPECT_EQ(dir.run({"check"}).code, 0);
  // Reading by the key again gives the same text as before the damage, so the rebuilt key has both
  // the right records and the right order.
  EXPECT_EQ(dir.run({"export", "LOG", "--key", "LOG:DATEKEY"}).out, before);
}

// The engine's own shell on LOG.DAT, as anyone who can write the
// directory can run it.
int shell(const ToolDir& dir, const std::string& sql) {
  // The SQL stands in double quotes on a shell command line, so it may hold single quotes but no
  // double quotes, dollar signs or backquotes. The result is the status from std::system, 0 on
  // success. Output is thrown away, so a sqlcipher that is not installed shows only as a nonzero
  // status: exit code 127 comes back as 127 * 256 = 32512.
  return std::system(
      ("sqlcipher " + (dir.data() / "LOG.DAT").string() + " \"" + sql + "\" >/dev/null 2>&1")
          .c_str());
}

TEST(ToolFiles, CheckAndRebuildRefuseAPlantedSchemaObject) {
  // The trigger would delete each DENIED entry as soon as it is logged. The view and the table
  // change no record, but are refused as well: an object that is not part of the file's own layout
  // is enough.
  const char* plants[] = {
      "CREATE TRIGGER hide AFTER INSERT ON records BEGIN DELETE FROM records WHERE "
      "substr(data, 17, 6) = 'DENIED'; END;",
      "CREATE VIEW denied AS SELECT * FROM records;",
      "CREATE TABLE notes(text);",
  };
  for (const char* plant : plants) {
    ToolDir dir;
    dir.init();
    ASSERT_EQ(dir.run({"seed", "LOG", "--count", "10"}).code, 0);
    ASSERT_EQ(shell(dir, plant), 0) << plant;
    for (const char* command : {"check", "rebuild"}) {
      // The std::string makes this a comparison of text; two const char pointers would be compared
      // by address.
      ToolRun r =
          command == std::string("check") ? dir.run({"check"}) : dir.run({"rebuild", "LOG"});
      EXPECT_NE(r.code, 0) << plant << r.out;
      EXPECT_TRUE(r.oneLineError()) << r.err;
      EXPECT_NE(r.err.find("LOG.DAT"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("INVALID DATA FILE"), std::string::npos) << r.err;
    }
  }
}

TEST(ToolFiles, CheckReportsARemovedAndAnAlteredLogRecordByItsNumber) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"seed", "LOG", "--count", "10"}).code, 0);
  ASSERT_EQ(dir.run({"check"}).code, 0);

  // Only a record is deleted, with the triggers and the keys left in place, so it is the seal that
  // has to tell. The message gives the record's number, 4, and not its position among the nine
  // that remain.
  ASSERT_EQ(shell(dir, "DELETE FROM records WHERE ptr = 4;"), 0);
  ToolRun removed = dir.run({"check"});
  EXPECT_NE(removed.code, 0);
  EXPECT_TRUE(removed.oneLineError()) << removed.err;
  EXPECT_NE(removed.err.find("LOG.DAT: its records were changed by another tool: record 4 removed"),
            std::string::npos)
      << removed.err;

  // Altering a record takes dropping the file's key triggers, which BUILD
  // puts back; the seal still tells.
  ASSERT_EQ(shell(dir,
                  "DROP TRIGGER records_keys_update; UPDATE records SET data = (SELECT data FROM "
                  "records WHERE ptr = 2) WHERE ptr = 7;"),
            0);
  // Rebuild succeeds, as it restores keys and triggers and does not judge the seals. It must not
  // seal the records anew, or the check below would find nothing: record 4 is still reported along
  // with record 7.
  ASSERT_EQ(dir.run({"rebuild", "LOG"}).code, 0);
  ToolRun altered = dir.run({"check"});
  EXPECT_NE(altered.code, 0);
  EXPECT_NE(altered.err.find("record 4 removed, record 7 altered"), std::string::npos)
      << altered.err;
}

// The attacks on the log that its seal alone did not see, made with the
// engine's own shell as anyone who can write the directory can: the seal
// of the log is anchored in USER.DAT, which that shell cannot change.
TEST(ToolFiles, CheckFindsALogStrippedOfItsSealsCutShortEmptiedOrDeleted) {
  const struct {
    const char* what;
    std::string sql;  // empty: LOG.DAT deleted
    std::vector<std::string> told;
  } cases[] = {
      {"seals stripped",
       "DROP TRIGGER records_keys_insert; DROP TRIGGER records_keys_update; UPDATE records SET "
       "seal = NULL; DELETE FROM records WHERE ptr IN (1, 2, 7, 8, 9); UPDATE records SET data = "
       "replace(data, 'DENIED', '      ');",
       {"LOG.DAT: its records were changed by another tool: records 1 to 2 removed, record 3 "
        "added without a seal"}},
      {"newest cut",
       "DELETE FROM records WHERE ptr > 10; UPDATE sqlite_sequence SET seq = 10;",
       {"records 11 to 15 removed",
        "it ends at record 10, but USER.DAT holds its seal to record 15"}},
      {"emptied",
       "DELETE FROM records; DELETE FROM sqlite_sequence;",
       {"records 1 to 15 removed", "it holds no record, but USER.DAT holds its seal to record 15"}},
      {"deleted",
       "",
       {"LOG.DAT: it is missing, but USER.DAT holds the seal of its records 1 to 15"}},
  };
  for (const auto& c : cases) {
    ToolDir dir;
    dir.init();
    // Creates USER.DAT, which has to be there to hold the seal of the log. The check that passes
    // before the change shows that the 15 records and their seal agreed until then.
    ASSERT_EQ(dir.run({"user", "add", "alice", "--level", "3"}, "pw\n").code, 0);
    ASSERT_EQ(dir.run({"seed", "LOG", "--count", "15"}).code, 0);
    ASSERT_EQ(dir.run({"check"}).code, 0) << c.what;
    // After SQL that may have dropped triggers, rebuild brings the file back to its proper layout,
    // so that check gets as far as the records and does not stop at the layout. A deleted file has
    // nothing to rebuild.
    if (c.sql.empty()) {
      fs::remove(dir.data() / "LOG.DAT");
    } else {
      ASSERT_EQ(shell(dir, c.sql), 0) << c.what;
      ASSERT_EQ(dir.run({"rebuild", "LOG"}).code, 0) << c.what;  // the triggers put back
    }
    ToolRun check = dir.run({"check"});
    EXPECT_NE(check.code, 0) << c.what << check.out;
    EXPECT_TRUE(check.oneLineError()) << check.err;
    for (const std::string& t : c.told)
      EXPECT_NE(check.err.find(t), std::string::npos) << c.what << ": " << check.err;
  }
}

TEST(ToolFiles, WorksBesideARunningProgram) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"user", "add", "alice", "--level", "3"}, "pw\n").code, 0);
  ASSERT_EQ(dir.run({"seed", "DIRECT", "--count", "5"}).code, 0);
  // This process plays the running program and keeps both files open while the tool works on them
  // as a second process.
  Settings s = readSettings(dir.config());
  // As the program keeps them: USER shared, DIRECT for itself alone.
  USER.setPath((dir.data() / "USER.DAT").string());
  setOwnerPasswords(s);
  USER.SHARE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  DIRECT.setPath((dir.data() / "DIRECT.DAT").string());
  DIRECT.OPEN();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();

  // USER is open shared, so the tool can add a record beside it. DIRECT is held by this process
  // alone, and seeding it must fail with a line that names the file.
  EXPECT_EQ(dir.run({"user", "add", "bob", "--level", "4"}, "pw\n").code, 0);
  EXPECT_EQ(dir.run({"user", "list"}).out, "alice        3\nbob          4\n");
  ToolRun busy = dir.run({"seed", "DIRECT", "--count", "5"});
  EXPECT_NE(busy.code, 0);
  EXPECT_TRUE(busy.oneLineError()) << busy.err;
  EXPECT_NE(busy.err.find("DIRECT.DAT"), std::string::npos) << busy.err;

  // The key value goes into the USR buffer before GET looks it up. "BOB" finds the record stored
  // as "bob", added by the other process after USER was opened here.
  USR.USERID = "BOB";  // the program sees the new user at once
  USER.GET(USER.BY_USERID);
  EXPECT_EQ(ERRORCODE(), 0) << ERROR();
  EXPECT_EQ(USR.LEVEL, 4);
  // Both objects are global: left open, they would still hold this directory's files when a later
  // test sets another path.
  USER.CLOSE();
  DIRECT.CLOSE();
}

TEST(ToolFiles, NoPasswordInTheClearInAnyFile) {
  ToolDir dir;
  dir.init();
  ASSERT_EQ(dir.run({"user", "add", "alice", "--level", "3"}, "Zebra12\n").code, 0);
  ASSERT_EQ(dir.run({"seed", "DIRECT", "--count", "20"}).code, 0);
  // The password is changed so that the old one is searched for as well: it must not linger in
  // space the database has freed.
  ASSERT_EQ(dir.run({"user", "password", "alice"}, "Quokka9\n").code, 0);
  Settings s = readSettings(dir.config());
  // Passwords match in any case, so the upper case form is looked for too, in case it is what
  // reached the file.
  const std::string secrets[] = {"Zebra12",      "ZEBRA12",      "Quokka9",       "QUOKKA9",
                                 s.dataPassword, s.userPassword, s.handoverSecret};
  int files = 0;
  // Goes through everything in the data directory, including files the engine may leave beside its
  // databases. The settings file, which does hold these passwords, lies outside it and is not
  // searched.
  for (auto& entry : fs::recursive_directory_iterator(dir.data())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::string bytes = test::readFile(entry.path());
    for (auto& secret : secrets)
      EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds a secret";
  }
  // At least USER.DAT and DIRECT.DAT must have been read; without this, a search of an empty
  // directory would pass.
  EXPECT_GE(files, 2);
}

}  // namespace
}  // namespace quarv
