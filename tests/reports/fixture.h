// Reports on the headless terminal over real record files in a fresh
// directory, with the date frozen at 5 January 2026 and the printers mapped
// to files of that directory. The records are those of
// golden/make_golden.py, which writes the expected texts from the layouts.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/data.h"
#include "reports/report_run.h"
#include "reports/reports.h"
#include "services/screen/console.h"
#include "services/screen/cp437.h"
#include "services/screen/keyboard.h"
#include "services/settings/settings.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"
#include "support/temp_dir.h"

namespace quarv::test {

namespace fs = std::filesystem;

// The headless terminal, with a look at the display each time the program
// asks for a key without waiting (the report's poll) and an action that
// runs before a given key is read.
class ReportTerminal : public HeadlessTerminal {
 public:
  ReportTerminal& keys(std::initializer_list<int> codes) {
    HeadlessTerminal::keys(codes);
    return *this;
  }
  ReportTerminal& keys(const std::vector<int>& codes) {
    HeadlessTerminal::keys(codes);
    return *this;
  }
  ReportTerminal& type(std::string_view text) {
    HeadlessTerminal::type(text);
    return *this;
  }
  // n pauses: the run's looks for a key at n records find none.
  ReportTerminal& idle(int n = 1) {
    for (int i = 0; i < n; ++i) HeadlessTerminal::idle();
    return *this;
  }
  // Runs fn when the program waits for a key, once every key scripted so
  // far has been read.
  ReportTerminal& then(std::function<void()> fn) {
    actions_.push_back({read_ + keysLeft(), std::move(fn)});
    return *this;
  }
  int readKey(int timeoutMs) override {
    if (timeoutMs != 0) {
      while (next_ < actions_.size() && actions_[next_].at <= read_) actions_[next_++].fn();
    } else {
      polled.push_back(bottomRow());
    }
    int k = HeadlessTerminal::readKey(timeoutMs);
    if (k > 0) ++read_;
    return k;
  }
  // Row 25 of the display as it stands (not only as last presented).
  static std::string bottomRow() {
    std::string s;
    for (int c = 1; c <= kCols; ++c) s += static_cast<char>(console().cell(25, c).ch);
    return s;
  }
  std::vector<std::string> polled;  // row 25 at each poll

 private:
  struct Action {
    std::size_t at;
    std::function<void()> fn;
  };
  std::vector<Action> actions_;
  std::size_t next_ = 0, read_ = 0;
};

inline DirRecord dirRecord(std::string_view last, std::string_view first, std::string_view org,
                           std::string_view ext, std::string_view alt, std::string_view loc,
                           std::string_view stat) {
  DirRecord r;
  r.LASTNAME = last;
  r.FIRSTNAM = first;
  r.ORGCODE = org;
  r.EXT = ext;
  r.ALTEXT = alt;
  r.LOCCODE = loc;
  r.EMPSTAT = stat;
  r.COMMENT = "N";
  return r;
}

// The records of make_golden.py.
inline std::vector<DirRecord> directRecords() {
  return {
      dirRecord("Adams", "Mary", "SALES", "4711", "555-0101", "B2", "ACTIVE"),
      dirRecord("Baker", "John", "RESEARCH", "4702", "", "LAB 1", "FORMER"),
      dirRecord("Clarkson-Lee", "Anne-Marie", "ACC\tOUNTING", "4720", "555-0199", "HEADQUARTERS 3",
                "TEMP"),
      dirRecord("davis", "Tom", "SALES", "4690", "x\x0cy\x1b", "B1", "ACTIVE"),
  };
}
// Names beyond ASCII, written in as the screen gives them (code page 437).
inline std::vector<DirRecord> accentedRecords() {
  auto r = [](std::string_view last, std::string_view first, std::string_view org,
              std::string_view ext, std::string_view alt, std::string_view loc,
              std::string_view stat) {
    return dirRecord(cp437(last), cp437(first), cp437(org), ext, alt, cp437(loc), stat);
  };
  return {
      r("Müller", "Jürgen", "FORSCHUNG", "4811", "", "Zürich Süd", "ACTIVE"),
      r("Núñez", "José", "VENTAS", "4812", "555-0112", "Genève-Plainpalais", "ACTIVE"),
      r("Brontë", "Anaïs", "LETTRES É", "4813", "", "Café ½", "TEMP"),
  };
}
inline std::vector<DirRecord> formerRecords() {
  return {dirRecord("Evans", "Paul", "SALES", "4800", "", "B3", "FORMER"),
          dirRecord("Fox", "Lena", "SALES", "4801", "", "B3", "FORMER")};
}

// Memo line k (1 ..) of a memo of 75-character lines.
template <std::size_t N>
void memoLine(Text<N>& memo, int k, std::string_view text) {
  std::string padded(text);
  padded.resize(75, ' ');
  std::copy(padded.begin(), padded.end(), memo.bytes.begin() + (k - 1) * 75);
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRunState();  // nothing left behind by an earlier test
    setClockForTests(dateNumber(1, 5, 2026), timeNumber(9, 5));
    seedRandom(7);
    attachTerminal(&term);
    alias(key::F(10), key::CtrlEnter);
    alias(key::F(2), key::CtrlEsc);
    alias(key::F(9), key::Esc);
    // Every call of the report clock is a second later: the progress line
    // and the poll come at every record.
    setReportClock([] {
      static std::chrono::steady_clock::time_point t{};
      return t += std::chrono::seconds(1);
    });
    Settings s;
    s.path = dir_ / "quarvin.conf";
    s.printers["PRN"] = {PrinterTarget::Kind::File, (dir_ / "prn.out").string()};
    s.printers["LPT1"] = {PrinterTarget::Kind::File, (dir_ / "lpt1.out").string()};
    s.printers["LPT3"] = {PrinterTarget::Kind::File, (dir_ / "lpt3.out").string()};
    useSettings(s);
    for (RecordFile* f : files()) {
      f->setPassword("");
      f->setPath((dir_ / std::string(f->layout().diskName)).string());
      f->CREATE();
      ASSERT_EQ(ERRORCODE(), 0) << f->layout().diskName << ": " << ERROR();
      f->clearBuffer();
    }
    GLO = Globals{};
    GLO.USERID = "ANNA";
    GLO.USERLEVEL = 1;
    GLO.PROGRAMID = "direct";
  }

  void TearDown() override {
    for (RecordFile* f : files()) f->CLOSE();
    attachTerminal(nullptr);
    setReportClock(nullptr);
    useRealClock();
  }

  static std::vector<RecordFile*> files() {
    return {&DIRECT, &MISCNBRS, &REFERENC, &ADDRESS, &LOGFILE};
  }

  static void add(const DirRecord& r) {
    DIR = r;
    DIRECT.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  static void addAll(const std::vector<DirRecord>& rs) {
    for (const auto& r : rs) add(r);
  }
  static void addMisc(std::string_view d, std::string_view p, std::string_view c) {
    MIS.DESCRIPTION = d;
    MIS.PHONENBR = p;
    MIS.COMMENTS = c;
    MISCNBRS.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  static void addRef(std::string_view d, std::string_view date,
                     const std::map<int, std::string>& memo) {
    REF.DESCRIPTION = d;
    REF.DATE = date;
    REF.COMMENTS.clear();
    for (auto& [k, t] : memo) memoLine(REF.COMMENTS, k, t);
    REFERENC.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  // The records of make_golden.py for the other files.
  static void seedOthers() {
    addMisc("Fire brigade", "112", "emergencies only");
    addMisc("Canteen", "4400", "");
    addMisc("Switchboard night line for all buildings", "4000-9999999", "after 6 pm and Sunday");
    addRef("Holiday rota", " 1/05/26", {{1, "Ask the office for the rota."}});
    addRef("Parking", "12/24/25", {{1, "Visitors park in lot C."}, {4, "Badges at the desk."}});
    addRef("Wifi", "", {{1, "Network QUARV-GUEST"}, {15, "Last line of the memo."}});
    ADD = AddRecord{};
    ADD.FIRST = "Ruth";
    ADD.LAST = "Ortega";
    ADD.COMPANY = "Northwind Ltd";
    ADD.PHONE = "555-2100";
    ADD.EXT = "+44";
    ADD.PHONE2 = "mobile 07700 900123";
    ADD.FAX = "555-2101";
    ADD.EMAIL = "ruth@northwind.example";
    ADD.ADDRESS1 = "12 Harbour Road";
    ADD.ADDRESS2 = "Unit 4";
    ADD.CITY = "Portsmouth";
    ADD.STATE = "Hampshire";
    ADD.COUNTRY = "United Kingdom";
    ADD.ZIPCODE = "PO1 3AB";
    ADD.COMMENT = "Prefers mail.";
    for (int k = 1; k <= 8; ++k)
      memoLine(ADD.ADDRMEMO, k, "Memo line " + std::to_string(k) + " of eight.");
    ADDRESS.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    ADD = AddRecord{};
    ADD.FIRST = "Ken";
    ADD.LAST = "Abe";
    ADD.COMPANY = "Zephyr Co";
    ADD.PHONE = "555-3300";
    ADD.CITY = "Osaka";
    ADD.STATE = "Kansai";
    ADD.COUNTRY = "Japan";
    memoLine(ADD.ADDRMEMO, 1, "Speaks English.");
    ADDRESS.ADD();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }

  // Keys of the chooser: "Disk", the name, Enter on "Press <Enter> to begin".
  void toDisk(std::string_view name) {
    term.keys({'D', key::Enter}).type(name).keys({key::Enter, key::Enter});
  }
  void toPrinter(int port) {
    term.keys({'P', key::Enter});
    for (int i = 1; i < port; ++i) term.keys({key::Right});
    term.keys({key::Enter, key::Enter});
  }

  std::string path(std::string_view name) const { return (dir_ / name).string(); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::string golden(std::string_view name) {
    return read(fs::path(SOURCE_DIR) / "tests/reports/golden" / (std::string(name) + ".txt"));
  }
  // The names of the files in the data directory that match a prefix.
  std::vector<std::string> filesLike(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename().string();
      if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
    }
    return out;
  }

  ReportTerminal term;
  TempDir temp_;                     // the test's data directory,
  CurrentDir inTemp_{temp_.path()};  // the current one while it runs
  fs::path dir_ = temp_.path();
};

}  // namespace quarv::test
