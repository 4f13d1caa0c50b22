// Update forms on the headless terminal, over real record files in a fresh
// directory, with the clock frozen and F10, F2 and F9 aliased to
// Ctrl-Enter, Ctrl-Esc and Esc as the program sets them at start-up.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/data.h"
#include "services/records/record_file.h"
#include "services/screen/console.h"
#include "services/screen/cp437.h"
#include "services/screen/keyboard.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "support/temp_dir.h"

namespace quarv::test {

// A script of keys that also holds what happens between two keys: then()
// runs its action once every key scripted before it has been read, just
// before the next one is (another station writing, a look at the screen).
class StationTerminal : public HeadlessTerminal {
 public:
  StationTerminal& keys(std::initializer_list<int> codes) {
    HeadlessTerminal::keys(codes);
    return *this;
  }
  StationTerminal& keys(const std::vector<int>& codes) {
    HeadlessTerminal::keys(codes);
    return *this;
  }
  StationTerminal& key(int code) { return keys({code}); }
  StationTerminal& type(std::string_view text) {
    HeadlessTerminal::type(text);
    return *this;
  }
  StationTerminal& then(std::function<void()> action) {
    actions_.push_back({read_ + keysLeft(), std::move(action)});
    return *this;
  }
  int readKey(int timeoutMs) override {
    while (next_ < actions_.size() && actions_[next_].at <= read_) actions_[next_++].fn();
    int k = HeadlessTerminal::readKey(timeoutMs);
    if (k > 0) ++read_;
    return k;
  }
  // The last presented frame, rows first .. last of columns col .. col +
  // width - 1, trailing blanks cut, as UTF-8.
  std::string picture(int first, int last, int col = 1, int width = kCols) const {
    std::string s;
    for (int r = first; r <= last; ++r) {
      std::string line = row(r, col, width);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      s += utf8(line);
      if (r < last) s += '\n';
    }
    return s;
  }

 private:
  struct Action {
    std::size_t at;
    std::function<void()> fn;
  };
  std::vector<Action> actions_;
  std::size_t next_ = 0, read_ = 0;
};

// Another station: its own handle on a data file, with its own buffers.
// Rec is the file's record structure (with the memo right after the
// record bytes, as the data layer lays them out).
template <class Rec>
class Station {
 public:
  Station(const FileLayout& layout, const std::string& path)
      : file_(layout, &rec,
              layout.memoSize() ? reinterpret_cast<char*>(&rec) + layout.recordLength : nullptr) {
    file_.setPath(path);
    file_.SHARE();
    EXPECT_EQ(ERRORCODE(), 0) << path << ": " << ERROR();
  }

  long add(const Rec& r) {
    rec = r;
    file_.ADD();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR();
    return file_.POINTER();
  }
  std::optional<Rec> get(long pointer) {
    file_.GET(pointer);
    if (ERRORCODE() != 0) return std::nullopt;
    return rec;
  }
  void put(long pointer, const Rec& r) {
    file_.GET(pointer);
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    rec = r;
    file_.PUT();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  void remove(long pointer) {
    file_.GET(pointer);
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    file_.DELETE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  }
  // Every record in record order.
  std::vector<Rec> all() {
    std::vector<Rec> out;
    file_.SET();
    while (!file_.isEOF()) {
      file_.NEXT();
      if (ERRORCODE() != 0) break;
      out.push_back(rec);
    }
    return out;
  }
  RecordFile& file() { return file_; }

  Rec rec{};

 private:
  RecordFile file_;
};

inline DirRecord directRecord(std::string_view last, std::string_view first = "Anna") {
  DirRecord r;
  r.LASTNAME = last;
  r.FIRSTNAM = first;
  r.ORGCODE = "SALES";
  r.EXT = "4711";
  r.LOCCODE = "B2";
  r.EMPSTAT = "ACTIVE";
  r.COMMENT = "N";
  r.MEMO = "Call after ten.";
  return r;
}

class FormTest : public ::testing::Test {
 protected:
  // 5 January 2026, 9:05.
  static long today() { return dateNumber(1, 5, 2026); }
  static long now() { return timeNumber(9, 5); }

  void SetUp() override {
    resetRunState();  // nothing left behind by an earlier test
    setClockForTests(today(), now());
    attachTerminal(&term);
    alias(key::F(10), key::CtrlEnter);
    alias(key::F(2), key::CtrlEsc);
    alias(key::F(9), key::Esc);
    // The bar of a browse list on row 10 was the last field to take input.
    console().anchor = {10, 2, 77};
    for (RecordFile* f : files()) {
      f->setPassword("");
      f->setPath(path(f->layout().diskName));
      f->CREATE();
      ASSERT_EQ(ERRORCODE(), 0) << f->layout().diskName << ": " << ERROR();
      f->CLOSE();
      // Shared, so that a second handle in this process can play another
      // station; the program itself opens these files for itself alone.
      f->SHARE();
      ASSERT_EQ(ERRORCODE(), 0) << ERROR();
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
    useRealClock();
  }

  static std::vector<RecordFile*> files() {
    return {&DIRECT, &MISCNBRS, &REFERENC, &ADDRESS, &LOGFILE};
  }
  std::string path(std::string_view name) const { return (dir_ / name).string(); }

  // A record put into the file before the form opens; its pointer.
  long seed(const DirRecord& r) {
    Station<DirRecord> s(layouts::DIRECT, path("DIRECT.DAT"));
    return s.add(r);
  }

  // The form called as a browse list calls it: the record read by its
  // pointer (change, delete) or the file's current record cleared (add).
  void open(void (*form)(), int action, RecordFile& file, long pointer = 0) {
    console().anchor = {10, 2, 77};
    file.GET(pointer);
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    GLO.ACTION = static_cast<std::int16_t>(action);
    form();
  }

  std::vector<LogRecord> log() {
    Station<LogRecord> s(layouts::LOG, path("LOG.DAT"));
    return s.all();
  }

  StationTerminal term;
  TempDir temp_;                     // the test's data directory,
  CurrentDir inTemp_{temp_.path()};  // the current one while it runs (ERROR.LOG goes there)
  std::filesystem::path dir_ = temp_.path();
};

}  // namespace quarv::test
