// The settings file: where it is looked for, what it may hold, and the
// sentence a missing or unsafe one gives.
#include "services/settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Sets or unsets environment variables for one test and puts them back.
class Env {
 public:
  // Passing nullopt unsets the variable, which is not the same as setting it to an empty text.
  void set(const char* name, std::optional<std::string> value) {
    // Only the first change of a name saves its old value; a second set would otherwise save the
    // test's own value and restore that.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  // Runs at the end of the scope, also when a failed ASSERT leaves the test early, so later tests
  // in this process see the environment they expect.
  ~Env() {
    for (auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  // The value before the first change; nullopt means the variable did not exist and must be unset
  // again.
  std::map<std::string, std::optional<std::string>> saved_;
};

void writeFile(const fs::path& p, const std::string& text, mode_t mode) {
  // The unnamed stream is closed at the end of this statement, so the text is on file before the
  // mode changes. An existing file is emptied first.
  std::ofstream(p) << text;
  // Sets the mode outright, because the one given at creation depends on the umask.
  chmod(p.c_str(), mode);
}

const std::string kGood =
    "# comment\n"
    "\n"
    "password.data = Harbor\n"
    "password.user=Lanterns\n"
    "  handover.secret = 00112233445566778899aabbccddeeff  \n"
    "handover.ttl = 30\n"
    "printer.LPT2 = file:/tmp/lpt2.txt\n"
    "printer.PRN = queue:office\n";

TEST(SettingsPath, FollowsTheSearchOrder) {
  struct Case {
    std::optional<std::string> config, xdg, home;
    std::string expected;
  };
  // QUARV_CONFIG wins, then XDG_CONFIG_HOME, then .config under HOME. An empty QUARV_CONFIG counts
  // as unset, and a relative XDG_CONFIG_HOME is passed over.
  const Case cases[] = {
      {"/etc/q.conf", "/x", "/h", "/etc/q.conf"},
      {std::nullopt, "/x", "/h", "/x/quarvin/quarvin.conf"},
      {"", "/x", "/h", "/x/quarvin/quarvin.conf"},
      {std::nullopt, std::nullopt, "/h", "/h/.config/quarvin/quarvin.conf"},
      {std::nullopt, "relative", "/h", "/h/.config/quarvin/quarvin.conf"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so one case's variables are put back before the next sets its own.
    Env env;
    env.set("QUARV_CONFIG", c.config);
    env.set("XDG_CONFIG_HOME", c.xdg);
    env.set("HOME", c.home);
    EXPECT_EQ(settingsPath(), fs::path(c.expected)) << c.expected;
  }
}

TEST(Settings, MissingFileSaysWhatToRun) {
  TempDir dir;
  fs::path p = dir.path() / "quarvin.conf";
  try {
    readSettings(p);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    // The whole sentence is compared, so a change of its wording in readSettings must be made here
    // too.
    EXPECT_EQ(std::string(e.what()),
              "No settings file at " + p.string() +
                  ": run `quarvadm init` first, or set QUARV_CONFIG to the settings file of "
                  "this directory.");
  }
}

TEST(Settings, ReadsEveryKey) {
  Settings s = parseSettings(kGood, "x.conf");
  EXPECT_EQ(s.dataPassword, "Harbor");
  EXPECT_EQ(s.userPassword, "Lanterns");
  // The line in kGood has blanks before the key and after the value; neither may end up in the
  // secret.
  EXPECT_EQ(s.handoverSecret, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(s.handoverTtl, 30);
  // The word before the colon chooses the kind, and only what follows it is kept as the name.
  EXPECT_EQ(s.printer("LPT2").kind, PrinterTarget::Kind::File);
  EXPECT_EQ(s.printer("LPT2").name, "/tmp/lpt2.txt");
  EXPECT_EQ(s.printer("PRN").kind, PrinterTarget::Kind::Queue);
  EXPECT_EQ(s.printer("PRN").name, "office");
  EXPECT_EQ(s.printer("LPT1").kind, PrinterTarget::Kind::Queue);  // not set: default queue
  EXPECT_EQ(s.printer("LPT1").name, "");
}

// Stations: alone unless the file says shared, and the written file says
// which, so that an installation sees the choice it has.
TEST(Settings, StationsAreAloneUnlessShared) {
  EXPECT_EQ(parseSettings(kGood, "x.conf").stations, Settings::Stations::Alone);
  Settings s = parseSettings(kGood + "stations = shared\n", "x.conf");
  EXPECT_EQ(s.stations, Settings::Stations::Shared);
  // Writing and parsing again must keep a choice that differs from the default.
  EXPECT_EQ(parseSettings(settingsText(s), "x.conf").stations, Settings::Stations::Shared);
  s.stations = Settings::Stations::Alone;
  // The default is written out too. The newline in front makes sure that it starts a line of its
  // own.
  EXPECT_NE(settingsText(s).find("\nstations = alone\n"), std::string::npos);
}

TEST(Settings, FaultsNameTheLineAndNeverTheValue) {
  struct Case {
    std::string extra;  // appended to a good file
    std::string says;
  };
  const Case cases[] = {
      {"nonsense\n", "line 9: expected \"key = value\""},
      {"colour = Purple\n", "line 9: unknown setting \"colour\""},
      {"password.data = Sextet\n", "line 9: \"password.data\" is set twice"},
      {"printer.LPT7 = queue:x\n", "line 9: unknown printer port \"LPT7\""},
      {"printer.LPT1 = Doorway\n", "line 9: a printer is"},
      {"stations = Several\n", "line 9: \"stations\" is \"alone\" or \"shared\""},
  };
  for (const Case& c : cases) {
    try {
      parseSettings(kGood + c.extra, "x.conf");
      // Records the failure and goes on to the next case, where FAIL would leave the test.
      ADD_FAILURE() << c.extra;
    } catch (const SettingsError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
      // Looks for the values of the good lines as well as the faulty ones, since a message that
      // quoted the text around a fault would give away a password. The start of the hand-over
      // secret is enough to catch a shortened quotation.
      for (auto secret :
           {"Harbor", "Lanterns", "Sextet", "Purple", "Doorway", "Several", "00112233"})
        EXPECT_EQ(what.find(secret), std::string::npos) << what;
    }
  }
}

TEST(Settings, RefusesBadValuesAndMissingKeys) {
  // Required keys left out, a secret too short, one of the right length whose last character is no
  // hex digit, and a lifetime of zero. The last text gives an empty data password and then a
  // second one, and either fault is reason enough to refuse it.
  const std::string cases[] = {
      "password.data = Harbor\npassword.user = Lanterns\n",  // no secret
      "password.user = Lanterns\nhandover.secret = 00112233445566778899aabbccddeeff\n",
      "password.data = Harbor\npassword.user = Lanterns\nhandover.secret = abc\n",  // too short
      "password.data = Harbor\npassword.user = Lanterns\n"
      "handover.secret = 00112233445566778899aabbccddeefg\n",  // not hex
      kGood + "handover.ttl = 0\n",
      "password.data =\n" + kGood,
  };
  for (const auto& text : cases) EXPECT_THROW(parseSettings(text, "x.conf"), SettingsError) << text;
}

// Settings written before installations had a salt, a way of deriving
// keys and a log secret of their own keep their fixed salt and stretching.
TEST(Settings, KeySettingsDefaultToThoseOfEarlierFiles) {
  // None of these keys is in kGood, so this is what a file from before them gives. Changing a
  // default here would change how the data of such an installation is keyed.
  Settings old = parseSettings(kGood, "x.conf");
  EXPECT_EQ(old.cipherSalt, "");
  EXPECT_EQ(old.keyDerivation, Settings::KeyDerivation::Argon2id);
  EXPECT_EQ(old.logSecret, "");

  // Both passwords are exactly 32 characters, the least that blake2b accepts, so this also tests
  // the limit from its good side.
  const std::string longPasswords =
      "password.data = 0123456789abcdefghijABCDEFGHIJkl\n"
      "password.user = ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvu\n"
      "handover.secret = 00112233445566778899aabbccddeeff\n";
  Settings s = parseSettings(longPasswords +
                                 "cipher.salt = 0f1e2d3c4b5a69788796a5b4c3d2e1f0\n"
                                 "cipher.keys = blake2b\n"
                                 "log.secret = ffeeddccbbaa99887766554433221100\n",
                             "x.conf");
  EXPECT_EQ(s.cipherSalt, "0f1e2d3c4b5a69788796a5b4c3d2e1f0");
  EXPECT_EQ(s.keyDerivation, Settings::KeyDerivation::Blake2b);
  EXPECT_EQ(s.logSecret, "ffeeddccbbaa99887766554433221100");
  // settingsText must write these keys in a form that the parser takes back unchanged; a lost salt
  // or derivation would give other cipher keys.
  Settings back = parseSettings(settingsText(s), "x.conf");
  EXPECT_EQ(back.cipherSalt, s.cipherSalt);
  EXPECT_EQ(back.keyDerivation, s.keyDerivation);
  EXPECT_EQ(back.logSecret, s.logSecret);

  struct Case {
    std::string text;
    std::string says;
  };
  // The two blake2b cases each break one condition: the first has a salt but the short passwords
  // of kGood, the second has long passwords but no salt.
  const Case refused[] = {
      {kGood + "cipher.salt = 0011\n", "\"cipher.salt\" must be 32 hex digits"},
      {kGood + "cipher.keys = md5\n", "\"cipher.keys\" is"},
      {kGood + "log.secret = 12\n", "\"log.secret\" must be"},
      // Without stretching, short passwords and a missing salt are unsafe.
      {kGood + "cipher.salt = 0f1e2d3c4b5a69788796a5b4c3d2e1f0\ncipher.keys = blake2b\n",
       "32 characters or more"},
      {longPasswords + "cipher.keys = blake2b\n", "without \"cipher.salt\""},
  };
  for (const Case& c : refused) {
    try {
      parseSettings(c.text, "x.conf");
      ADD_FAILURE() << c.text;
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      // As with the other faults, the message may name the key but not show the data password.
      EXPECT_EQ(std::string(e.what()).find("Harbor"), std::string::npos) << e.what();
    }
  }
}

// The report encoding: UTF-8 unless a file asks for code page 437, and
// what the settings text writes reads back.
TEST(Settings, ReportEncodingDefaultsToUtf8AndReadsBack) {
  using Enc = Settings::ReportEncoding;
  EXPECT_EQ(parseSettings(kGood, "x.conf").reportEncoding, Enc::Utf8);
  for (auto [line, want] : {std::pair{"report.encoding = utf-8\n", Enc::Utf8},
                            std::pair{"report.encoding = cp437\n", Enc::Cp437}}) {
    Settings s = parseSettings(kGood + line, "x.conf");
    EXPECT_EQ(s.reportEncoding, want) << line;
    // Checked for the default as well, since the written text must give the same encoding whether
    // or not it was chosen.
    EXPECT_EQ(parseSettings(settingsText(s), "x.conf").reportEncoding, want) << line;
  }
  // The spelling must be exact: "utf-8" is taken and "UTF8" is not. A key with no value is a fault
  // and does not fall back to the default.
  for (auto bad : {"report.encoding = latin1\n", "report.encoding =\n", "report.encoding = UTF8\n"})
    EXPECT_THROW(parseSettings(kGood + bad, "x.conf"), SettingsError) << bad;
}

// The mouse: on (the keystroke kit) unless a file says point or off.
TEST(Settings, MouseIsPointOnOrOffAndReadsBack) {
  using Mouse = Settings::Mouse;
  // kGood has no mouse line, so this is the default.
  EXPECT_EQ(parseSettings(kGood, "x.conf").mouse, Mouse::On);
  for (auto [line, want] :
       {std::pair{"mouse = point\n", Mouse::Point}, std::pair{"mouse = on\n", Mouse::On},
        std::pair{"mouse = off\n", Mouse::Off}}) {
    Settings s = parseSettings(kGood + line, "x.conf");
    EXPECT_EQ(s.mouse, want) << line;
    EXPECT_EQ(parseSettings(settingsText(s), "x.conf").mouse, want) << line;
  }
  // Values are matched with their case, so "Point" is refused although "point" is good.
  for (auto bad : {"mouse = yes\n", "mouse =\n", "mouse = Point\n"})
    EXPECT_THROW(parseSettings(kGood + bad, "x.conf"), SettingsError) << bad;
}

TEST(Settings, FileOpenToOthersIsRefused) {
  TempDir dir;
  fs::path p = dir.path() / "quarvin.conf";
  // One permission for the group or for others is enough to refuse the file: 0640 lets the group
  // read, 0604 lets others read, and 0620 lets the group write.
  for (mode_t mode : {0644, 0640, 0604, 0620}) {
    writeFile(p, kGood, mode);
    try {
      readSettings(p);
      ADD_FAILURE() << std::oct << mode;
    } catch (const SettingsError& e) {
      // The message must carry the command that puts it right.
      EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
    }
  }
  // Only the mode changes here, not the text, which shows that the refusals above came from the
  // permissions.
  chmod(p.c_str(), 0600);
  EXPECT_EQ(readSettings(p).dataPassword, "Harbor");
}

TEST(Settings, CreatedFileIsPrivateReadsBackAndIsNeverOverwritten) {
  TempDir dir;
  // Neither "new" nor "quarvin" exists yet, so createSettingsFile has to make the directories as
  // well.
  fs::path p = dir.path() / "new" / "quarvin" / "quarvin.conf";
  Settings s = parseSettings(kGood, "x.conf");
  createSettingsFile(s, p);

  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(p.parent_path().c_str(), &st), 0);
  // The directory must be closed to others too, or they could list what lies in it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  Settings back = readSettings(p);
  EXPECT_EQ(back.dataPassword, s.dataPassword);
  EXPECT_EQ(back.userPassword, s.userPassword);
  EXPECT_EQ(back.handoverSecret, s.handoverSecret);
  EXPECT_EQ(back.handoverTtl, s.handoverTtl);
  EXPECT_EQ(back.printer("LPT2").name, "/tmp/lpt2.txt");
  EXPECT_EQ(back.printer("PRN").name, "office");

  Settings other = s;
  other.dataPassword = "Other";
  // The file is there already, so creating it must fail even for valid settings.
  EXPECT_THROW(createSettingsFile(other, p), SettingsError);
  // Still "Harbor" and not "Other": the refused call left the first file as it was.
  EXPECT_EQ(readSettings(p).dataPassword, "Harbor");
}

}  // namespace
}  // namespace quarv
