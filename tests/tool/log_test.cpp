// quarvadm log against the same question put to the access log's file by
// hand, through the database library, with the record read by its offsets.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tool_harness.h"

namespace quarv {
namespace {

using test::ToolDir;
using test::ToolRun;

// LOG:RECORD as the layout lays it out: USERID 0/10, ACT 10/6, DENIED
// 16/6, ACCESSDATE 22/4, ACCESSTIME 26/4, PROGRAMID 30/8, MENUCHOICE
// 38/30, DENIEDLEVEL 68/1.
struct Entry {
  std::string user, act, denied, choice;
  long date = 0, time = 0;
};

// Only trailing blanks go; leading ones stay. The six bytes "Add   " give "Add", and a field of
// nothing but blanks gives "", which is how the summary test knows a record without an action.
std::string field(const unsigned char* p, int offset, int width) {
  std::string s(reinterpret_cast<const char*>(p) + offset, width);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Put together low byte first, so neither the host's byte order nor the alignment of the blob
// matters. The bytes 0A 41 01 00 give 82186. The cast to 32 bits signed comes before the widening
// to long, so that a negative number keeps its sign.
long number(const unsigned char* p, int offset) {
  return static_cast<std::int32_t>(std::uint32_t(p[offset]) | std::uint32_t(p[offset + 1]) << 8 |
                                   std::uint32_t(p[offset + 2]) << 16 |
                                   std::uint32_t(p[offset + 3]) << 24);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every record of LOG.DAT (a plain file) in date, time and user order.
std::vector<Entry> byHand(const ToolDir& dir) {
  sqlite3* db = nullptr;
  // EXPECT and not ASSERT here, since a failed ASSERT returns without a value and this function
  // has a vector to return.
  EXPECT_EQ(sqlite3_open_v2((dir.data() / "LOG.DAT").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT data FROM records", -1, &s, nullptr), SQLITE_OK);
  std::vector<Entry> out;
  while (sqlite3_step(s) == SQLITE_ROW) {
    // SQLite keeps this pointer good only until the next step, so the texts and numbers are copied
    // out within the same pass.
    auto p = static_cast<const unsigned char*>(sqlite3_column_blob(s, 0));
    // 69 is the end of the last field: DENIEDLEVEL at offset 68, one byte wide.
    EXPECT_EQ(sqlite3_column_bytes(s, 0), 69);
    // In the order of Entry's members, not of the record: MENUCHOICE comes before the date and
    // time here.
    out.push_back({field(p, 0, 10), field(p, 10, 6), field(p, 16, 6), field(p, 38, 30),
                   number(p, 22), number(p, 26)});
  }
  // The statement must go first: sqlite3_close refuses to close a connection that still has one.
  sqlite3_finalize(s);
  sqlite3_close(db);
  // The query asks for no order, so it is made here. Users are compared in capitals, and records
  // equal in all three keep the order in which they were read.
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    return std::tuple(a.date, a.time, upper(a.user)) < std::tuple(b.date, b.time, upper(b.user));
  });
  return out;
}

// The newline that ends the text adds no empty line: "a\nb\n" gives two lines and "" gives none,
// so sizes can be compared with counts of records.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Each test gets its own directory with 400 seeded records, read by hand before the test asks the
// tool about them. A failed ASSERT in SetUp keeps the test's body from running on a half-made log.
class ToolLog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.init();
    ASSERT_EQ(dir.run({"seed", "LOG", "--count", "400", "--seed", "11"}).code, 0);
    all = byHand(dir);
    ASSERT_EQ(all.size(), 400u);
  }
  ToolDir dir;
  std::vector<Entry> all;
};

TEST_F(ToolLog, TheTableHoldsTheRecordsAFilterLetsThrough) {
  const long jan3 = 82186, jan5 = 82188;  // date numbers of 2026-01-03 and 2026-01-05
  struct Case {
    std::vector<std::string> args;
    // A plain function pointer, so the lambdas capture nothing and get the two dates as arguments.
    bool (*keep)(const Entry&, long, long);
  };
  const Case cases[] = {
      {{"log"}, [](const Entry&, long, long) { return true; }},
      {{"log", "--user", "clerk"},
       [](const Entry& e, long, long) { return upper(e.user) == "CLERK"; }},
      {{"log", "--denied"}, [](const Entry& e, long, long) { return e.denied == "DENIED"; }},
      {{"log", "--since", "2026-01-03", "--until", "2026-01-05"},
       [](const Entry& e, long from, long to) { return e.date >= from && e.date <= to; }},
      {{"log", "--until", "2026-01-03", "--user", "OPERATOR", "--denied"},
       [](const Entry& e, long from, long) {
         // This case ends at January 3, so the first of the two dates serves as its upper bound.
         return e.date <= from && upper(e.user) == "OPERATOR" && e.denied == "DENIED";
       }},
  };
  for (const Case& c : cases) {
    ToolRun r = dir.run(c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> got = lines(r.out);
    ASSERT_FALSE(got.empty());
    // These 26 characters fix where the columns begin: date at 0, time at 12, user at 22. The
    // substr calls below rely on it.
    EXPECT_EQ(got[0].substr(0, 26), "Date        Time      User");
    // Points into all, which stays unchanged while the test runs.
    std::vector<const Entry*> want;
    for (const Entry& e : all)
      if (c.keep(e, jan3, jan5)) want.push_back(&e);
    // A filter that lets nothing through would leave the loop below with nothing to compare.
    EXPECT_GT(want.size(), 0u) << c.args.size();
    // Must stop the case on a mismatch, because the loop reads got[i + 1] for each wanted record.
    ASSERT_EQ(got.size(), want.size() + 1) << r.out;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const std::string& line = got[i + 1];
      // Date and time as people read them, then the user and what was done.
      char clock[64];  // room for three of any long, as the compiler counts
      // Times count hundredths of a second from 1 at midnight, hence the - 1. For 3061501, 3061500
      // / 360000 is 8, 3061500 / 6000 % 60 is 30 and 3061500 / 100 % 60 is 15: 08:30:15.
      std::snprintf(clock, sizeof clock, "%02ld:%02ld:%02ld", (want[i]->time - 1) / 360000,
                    (want[i]->time - 1) / 6000 % 60, (want[i]->time - 1) / 100 % 60);
      EXPECT_EQ(line.substr(12, 8), clock) << line;
      // Found at 0 means that the column begins with the text; the padding after it is not
      // compared.
      EXPECT_EQ(line.substr(22, 10).find(want[i]->user), 0u) << line;
      EXPECT_EQ(line.substr(44, 30).find(want[i]->choice), 0u) << line;
      EXPECT_EQ(line.find("DENIED") != std::string::npos, want[i]->denied == "DENIED") << line;
    }
  }
  EXPECT_EQ(lines(dir.run({"log", "--since", "2026-01-05", "--until", "2026-01-03"}).err).size(),
            1u);
  EXPECT_NE(dir.run({"log", "--since", "5/1/26"}).code, 0);
}

TEST_F(ToolLog, TheSummaryCountsWhatTheRecordsSay) {
  struct Counts {
    long signOns = 0, denied = 0, opened = 0, added = 0, changed = 0, deleted = 0;
  };
  // Keyed by the name in capitals, so spellings that differ only in case share one row. The map's
  // sorted order is also the order in which the tool's rows are expected.
  std::map<std::string, Counts> want;
  for (const Entry& e : all) {
    Counts& c = want[upper(e.user)];
    // Denial is asked first: a denied "Add" counts as denied and not as added, so no record is
    // counted twice.
    if (e.denied == "DENIED")
      ++c.denied;
    else if (e.act == "LogON" && e.choice == "(User Password)")
      ++c.signOns;
    else if (e.act == "Transf")
      ++c.signOns;
    else if (e.act.empty())
      ++c.opened;
    else if (e.act == "Add")
      ++c.added;
    else if (e.act == "Update")
      ++c.changed;
    else if (e.act == "Delete")
      ++c.deleted;
  }
  ToolRun r = dir.run({"log", "--summary"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> got = lines(r.out);
  ASSERT_EQ(got.size(), want.size() + 2) << r.out;  // a header and the total
  // A form logs its opening for an action, not its outcome: the columns say so.
  EXPECT_EQ(got[0], "User        Sign-ons  Denied  Entries  Add-forms  Change-forms  Delete-forms");
  std::size_t i = 1;
  long total = 0;
  for (auto& [user, c] : want) {
    // Reading by >> splits at blanks, so the widths of the columns don't matter here.
    std::istringstream in(got[i++]);
    std::string name;
    Counts g;
    in >> name >> g.signOns >> g.denied >> g.opened >> g.added >> g.changed >> g.deleted;
    EXPECT_EQ(name, user);
    EXPECT_EQ(std::vector<long>({g.signOns, g.denied, g.opened, g.added, g.changed, g.deleted}),
              std::vector<long>({c.signOns, c.denied, c.opened, c.added, c.changed, c.deleted}))
        << got[i - 1];
    total += c.signOns + c.denied + c.opened + c.added + c.changed + c.deleted;
  }
  // Summed from the counts made by hand: a record that fitted none of the branches above would
  // leave it short of 400.
  EXPECT_EQ(total, 400);
  EXPECT_EQ(got.back().substr(0, 5), "(all)");
}

}  // namespace
}  // namespace quarv
