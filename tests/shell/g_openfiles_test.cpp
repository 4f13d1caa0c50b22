#include "shell/g_openfiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "services/screen/console.h"
#include "services/settings/settings.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/program_end.h"
#include "services/values/text.h"
#include "support/temp_dir.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

std::string rowText(const Frame& f, int r) {
  std::string s;
  for (const Cell& c : f[r - 1]) s += static_cast<char>(c.ch);
  return s;
}

const char* const kSix[] = {"DIRECT.DAT",  "MISCNBRS.DAT", "REFERENC.DAT",
                            "ADDRESS.DAT", "APPTS.DAT",    "LOG.DAT"};

// Each test starts the program's file opening in a data directory of its
// own, with the settings' two owner passwords.
class OpenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRunState();  // nothing left behind by an earlier test
    Settings s;
    s.dataPassword = "Secret";
    s.userPassword = "Password";
    useSettings(s);
    attachTerminal(&term);
    GLO.MOUSESTATUS = 1;
  }
  void TearDown() override {
    closeAll();
    attachTerminal(nullptr);
  }
  static void closeAll() {
    for (auto& f : dataFiles()) f.file.CLOSE();
  }

  // USER.DAT comes with an installation; the program cannot make it, so
  // the test makes it as the administration tool does, through a copy of
  // its layout that may be created.
  static void installUserFile() { makeFile(layouts::USER, "Password", &USR, nullptr); }

  static void makeFile(const FileLayout& layout, const std::string& password, void* record,
                       char* memo, std::function<void(RecordFile&)> fill = nullptr) {
    FileLayout creatable = layout;
    creatable.mayCreate = true;
    RecordFile maker(creatable, record, memo);
    maker.setPassword(password);
    maker.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    if (fill) fill(maker);
    maker.CLOSE();
  }

  // The texts row 25 showed, one per change, in the order shown.
  std::vector<std::string> row25History() const {
    std::vector<std::string> texts;
    for (const Frame& f : term.history()) {
      std::string t = clip(left(rowText(f, 25)));
      if (texts.empty() || texts.back() != t) texts.push_back(t);
    }
    return texts;
  }

  test::TempDir temp;                    // the test's own directory,
  test::CurrentDir inTemp{temp.path()};  // the current one while it runs
  fs::path dir = temp.path();
  HeadlessTerminal term;
};

TEST_F(OpenFiles, FirstStartWithOnlyTheUserFileCreatesTheSixFiles) {
  installUserFile();
  std::ofstream("LEVEL.DAT") << "not opened";
  term.recordFrames(true);

  G_OPENFILES();

  for (const char* name : kSix) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_FALSE(fs::exists("MOS_KEYS.DAT"));
  EXPECT_EQ(slurp("LEVEL.DAT"), "not opened");
  for (RecordFile* f : std::initializer_list<RecordFile*>{&DIRECT, &MISCNBRS, &REFERENC, &ADDRESS,
                                                          &APPTS, &USER, &LOGFILE}) {
    EXPECT_TRUE(f->isOpen()) << f->layout().name;
    EXPECT_EQ(f->RECORDS(), 0) << f->layout().name;
  }
  EXPECT_FALSE(LEVEL.isOpen());
  EXPECT_FALSE(MOS_KEYS.isOpen());

  EXPECT_EQ(row25History(), (std::vector<std::string>{
                                "", "Opening File: DIRECT", "Opening File: MISCNBRS",
                                "Opening File: REFERENC", "Opening File: ADDRESS",
                                "Opening File: APPTS", "Opening File: USER", "Opening File: LOG"}));
  // The start-up screen stays after the return.
  present();
  EXPECT_EQ(term.row(10), centre("Please wait...working", 80));
  EXPECT_EQ(term.row(25), centre("Opening File: LOG", 80));
  EXPECT_EQ(term.attr(25, 34), 0x07);
  EXPECT_EQ(term.row(1), std::string(80, ' '));
}

TEST_F(OpenFiles, MouseReport) {
  installUserFile();
  const struct {
    int status;
    const char* text;
    int beeps;
  } cases[] = {
      {0, "Mouse detected and program will use", 0},
      {1, "Mouse driver not installed. Program will not use the mouse", 1},
      {2, "Mouse hardware not found.  Program will not use the mouse", 1},
      {7, "Mouse hardware not found.  Program will not use the mouse", 1},
  };
  for (const auto& c : cases) {
    HeadlessTerminal fresh;
    attachTerminal(&fresh);
    GLO.MOUSESTATUS = static_cast<Byte>(c.status);
    G_OPENFILES();
    present();
    EXPECT_EQ(fresh.row(12), centre(c.text, 80)) << c.status;
    EXPECT_EQ(fresh.beeps(), c.beeps) << c.status;
    if (c.beeps) {
      EXPECT_EQ(fresh.tones()[0], std::make_pair(150, 16));
    }
    closeAll();
  }
  attachTerminal(&term);
}

// Without USER.DAT the stop dialogue comes back after every Enter; only
// Esc leaves it, and it ends the program.
TEST_F(OpenFiles, MissingUserFileStopsUntilEsc) {
  EXPECT_EXIT(
      {
        term.keys({key::Enter, key::Enter, key::Esc});
        onProgramEnd([this] {
          bool shown =
              term.text().find("Program Stop  'USER: FILE NOT FOUND'") != std::string::npos;
          std::ofstream("RESULT.TXT")
              << "shown " << shown << ", keys left " << term.keysLeft() << "\n";
        });
        G_OPENFILES();
        std::exit(3);  // must not be reached
      },
      ::testing::ExitedWithCode(0), "");
  // All three keys went to the dialogue: after each Enter it came back.
  EXPECT_EQ(slurp("RESULT.TXT"), "shown 1, keys left 0\n");
  EXPECT_FALSE(fs::exists("USER.DAT"));
  EXPECT_FALSE(fs::exists("LOG.DAT"));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(fs::exists(kSix[i])) << kSix[i];
}

TEST_F(OpenFiles, DamagedKeysOfReferencAreRebuilt) {
  installUserFile();
  // A REFERENC.DAT whose key was made under another definition: its stored
  // keys cannot be trusted by this program.
  FileLayout otherKey = layouts::REFERENC;
  otherKey.keys[0].foldCase = !otherKey.keys[0].foldCase;
  makeFile(otherKey, "Secret", &REF, REF.COMMENTS.bytes.data(), [](RecordFile& f) {
    f.clearBuffer();
    REF.DESCRIPTION = "Parking rules";
    REF.DATE = " 1/05/26";
    f.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  });
  term.recordFrames(true);

  G_OPENFILES();

  bool noticeShown = false;
  for (const Frame& f : term.history()) {
    if (rowText(f, 25) != centre("Rebuilding Key Files For REFERENC", 80)) continue;
    noticeShown = true;
    EXPECT_EQ(f[24][30].attr, 0x70);
    EXPECT_EQ(f[24][0].attr, 0x70);
  }
  EXPECT_TRUE(noticeShown);
  present();
  EXPECT_EQ(term.row(25), centre("Opening File: LOG", 80));
  EXPECT_EQ(term.attr(25, 1), 0x07);

  ASSERT_TRUE(REFERENC.isOpen());
  REFERENC.verifyKeys();
  EXPECT_EQ(ERRORCODE(), 0) << ERROR();
  REFERENC.clearBuffer();
  REF.DESCRIPTION = "PARKING RULES";
  REFERENC.GET(REFERENC.BY_DESCRIPT);
  EXPECT_EQ(ERRORCODE(), 0) << ERROR();
  EXPECT_EQ(REF.DESCRIPTION, "Parking rules");
}

// A DIRECT.DAT that is not one of ours, or that was written under another
// owner password, is never repaired: the failure goes to the error log and
// the program ends with exit code 1, the file as it was.
TEST_F(OpenFiles, ForeignDataFileEndsTheProgramUntouched) {
  installUserFile();
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"not a data file", [] { std::ofstream("DIRECT.DAT") << std::string(5000, 'g'); }},
      {"another password",
       [] {
         makeFile(layouts::DIRECT, "Another", &DIR, DIR.MEMO.bytes.data(), [](RecordFile& f) {
           f.clearBuffer();
           DIR.LASTNAME = "Smith";
           f.ADD();
         });
       }},
  };
  for (const auto& c : cases) {
    fs::remove("DIRECT.DAT");
    fs::remove("ERROR.LOG");
    c.make();
    const std::string before = slurp("DIRECT.DAT");
    EXPECT_EXIT(
        {
          term.keys({key::Enter});  // the key the error window waits for
          G_OPENFILES();
          std::exit(3);
        },
        ::testing::ExitedWithCode(1), "")
        << c.what;
    EXPECT_EQ(slurp("DIRECT.DAT"), before) << c.what;
    EXPECT_FALSE(fs::exists("MISCNBRS.DAT")) << c.what;
    std::string log = slurp("ERROR.LOG");
    ASSERT_FALSE(log.empty()) << c.what;
    // "date","time",code,"text",""  with a code other than 0 and a text.
    auto fields = log.substr(0, log.size() - 2);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    std::size_t third = fields.find(',', fields.find(',') + 1) + 1;
    EXPECT_NE(fields.substr(third, 2), "0,") << log;
    EXPECT_EQ(fields.find("\"\"", third + 2), fields.size() - 2) << log;
    std::cout << "[ " << c.what << " ] ERROR.LOG: " << fields << "\n";
  }
}

// LOG.DAT deleted between two runs: the program makes it again, and the
// first record of the new log says so, after the records its seal's
// anchor in USER.DAT had reached.
TEST_F(OpenFiles, ALogMadeAgainSaysSoInItsFirstRecord) {
  Settings s;
  s.dataPassword = "Secret";
  s.userPassword = "Password";
  s.logSecret = std::string(32, 'a');
  useSettings(s);
  installUserFile();
  G_OPENFILES();
  EXPECT_EQ(LOGFILE.RECORDS(), 0);  // a first start has nothing to tell
  for (const char* entered : {"MAIN_MENU", "MGMT_MENU", "SHO_LASTNAME"}) {
    LOGFILE.clearBuffer();
    LOG.MENUCHOICE = entered;
    LOGFILE.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  closeAll();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(std::string("LOG.DAT") + suffix);

  G_OPENFILES();
  ASSERT_EQ(LOGFILE.RECORDS(), 1);
  LOGFILE.SET();
  LOGFILE.NEXT();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  EXPECT_EQ(LOG.MENUCHOICE.str(), kLogMadeAgain);
  EXPECT_EQ(LOGFILE.POINTER(), 4);
  closeAll();
  G_OPENFILES();  // told once
  EXPECT_EQ(LOGFILE.RECORDS(), 1);
}

}  // namespace
}  // namespace quarv
