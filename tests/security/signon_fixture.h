// A data directory for the sign-on, password change and menu tests: a
// USER.DAT made as the administration tool makes it, an empty LOG.DAT,
// both shared as the program keeps them, a display on the headless
// terminal and a frozen clock.
//
// USER.DAT is made without an owner password here, so that its pages are
// plain on disk and a search of the files for a typed password means
// something; the procedures work the same on an enciphered file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/log.h"
#include "data/user.h"
#include "services/crypto/password.h"
#include "services/screen/console.h"
#include "services/screen/cp437.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"
#include "support/temp_dir.h"

namespace quarv::test {

namespace fs = std::filesystem;

struct TestUser {
  std::string id, password;
  int level;
};

// A headless terminal that can run steps of the test while the procedure
// waits: a step runs just before the key read that finds only `left` keys
// still to come in the script (the frame the user sees is presented).
class HookedTerminal : public HeadlessTerminal {
 public:
  void when(std::size_t left, std::function<void()> step) {
    hooks_.push_back({left, std::move(step)});
  }
  int readKey(int timeoutMs) override {
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it) {
      if (it->left == keysLeft()) {
        auto step = std::move(it->step);
        hooks_.erase(it);
        step();
        break;
      }
    }
    return HeadlessTerminal::readKey(timeoutMs);
  }
  bool hooksRan() const { return hooks_.empty(); }

 private:
  struct Hook {
    std::size_t left;
    std::function<void()> step;
  };
  std::vector<Hook> hooks_;
};

// Another station's view of USER.DAT: its own handle and buffer.
struct OtherStation {
  UsrRecord r;
  RecordFile f{layouts::USER, &r, nullptr};
  Key byId{&f, 0};
  OtherStation() {
    f.SHARE();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
  }
  ~OtherStation() { f.CLOSE(); }
  // Holds, finds the user and runs the change on its buffer; false when the
  // user is not there.
  bool change(std::string_view id, const std::function<void(RecordFile&, UsrRecord&)>& what) {
    f.HOLD();
    f.clearBuffer();
    r.USERID = id;
    f.GET(byId);
    if (ERRORCODE() != 0) {
      f.RELEASE();
      return false;
    }
    what(f, r);
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    return true;
  }
  void setPassword(std::string_view id, std::string_view password) {
    ASSERT_TRUE(change(id, [&](RecordFile& file, UsrRecord& u) {
      u.PWHASH = hashPassword(password);
      file.PUT();
    }));
  }
  void remove(std::string_view id) {
    ASSERT_TRUE(change(id, [](RecordFile& file, UsrRecord&) { file.DELETE(); }));
  }
  // The stored record of a user; USERID blank when there is none.
  UsrRecord read(std::string_view id) {
    f.clearBuffer();
    r.USERID = id;
    f.GET(byId);
    if (ERRORCODE() != 0) r = UsrRecord{};
    return r;
  }
};

class DataDirTest : public ::testing::Test {
 protected:
  static constexpr long kToday = 80000;                      // a fixed date number
  static constexpr long kNow = 10 * 360000 + 30 * 6000 + 1;  // 10:30

  void SetUp() override {
    resetRunState();  // nothing left behind by an earlier test
    attachTerminal(&term);
    GLO = Globals{};
    GLO.PROGRAMID = GLO.THISPROGRAM.view();
    setClockForTests(kToday, kNow);
  }
  void TearDown() override {
    USER.CLOSE();
    LOGFILE.CLOSE();
    attachTerminal(nullptr);
    useRealClock();
  }

  // USER.DAT with these users and an empty LOG.DAT, both open shared.
  void install(const std::vector<TestUser>& users) {
    FileLayout creatable = layouts::USER;
    creatable.mayCreate = true;
    {
      UsrRecord buf;
      RecordFile maker(creatable, &buf, nullptr);
      maker.CREATE();
      ASSERT_EQ(ERRORCODE(), 0) << ERROR();
      for (const TestUser& u : users) {
        maker.clearBuffer();
        buf.USERID = u.id;
        buf.PASSWORD = PASSWORD_SEALED;
        buf.LEVEL = static_cast<Byte>(u.level);
        buf.PWHASH = hashPassword(u.password);
        maker.ADD();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
      }
      maker.CLOSE();
    }
    // The file objects are the program's own: other tests in this process
    // may have handed them a password or a place.
    USER.setPassword("");
    USER.setPath((dir_ / "USER.DAT").string());
    LOGFILE.setPassword("");
    LOGFILE.setPath((dir_ / "LOG.DAT").string());
    USER.SHARE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    LOGFILE.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    LOGFILE.CLOSE();
    LOGFILE.SHARE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }

  // The access log in record order.
  std::vector<LogRecord> logRecords() {
    std::vector<LogRecord> out;
    LOGFILE.SET();
    while (!LOGFILE.isEOF()) {
      LOGFILE.NEXT();
      if (ERRORCODE() != 0) break;
      out.push_back(LOG);
    }
    return out;
  }

  // Every file of the data directory, byte for byte (journals too).
  std::vector<std::pair<std::string, std::string>> dataFileBytes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out.emplace_back(e.path().filename().string(), s.str());
    }
    return out;
  }

  // The screen as the user sees it now.
  std::string row(int r) {
    present();
    return term.row(r);
  }
  std::string screenText() {
    present();
    return term.text();
  }
  std::uint8_t attr(int r, int c) {
    present();
    return term.attr(r, c);
  }

  HookedTerminal term;
  TempDir temp_;                     // the test's data directory,
  CurrentDir inTemp_{temp_.path()};  // the current one while it runs
  fs::path dir_ = temp_.path();
};

// The text of a log record's fields, for messages and comparisons.
inline std::string describe(const LogRecord& r) {
  return r.USERID.str() + "|" + r.ACT.str() + "|" + r.DENIED.str() + "|" + r.MENUCHOICE.str() +
         "|" + std::to_string(static_cast<int>(r.DENIEDLEVEL));
}

}  // namespace quarv::test
