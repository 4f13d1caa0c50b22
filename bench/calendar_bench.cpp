// The month calendar on an APPTS file of 100,000 days, against a plain
// key-order read of the same records with the database engine, in the
// same run:
//
//   BM_OpenCalendar          SHOW_CALNDAR to its first key: the purge
//                            (nothing to purge), the screen, the month of
//                            today with its 28 to 31 day records, Esc
//   BM_OpenAndDrawTwelve     the same with twelve PgDn: twelve more months
//   BM_EngineReadAll         every record in APP:DATE_KEY order, stepping
//                            the key's index with the engine alone
//   BM_EngineReadMonth       the records of one month in key order, one
//                            prepared range query
//
// Drawing one month is (BM_OpenAndDrawTwelve - BM_OpenCalendar) / 12; the
// ratios are printed at the end. The file is made once (without an owner
// password, so that the engine reads it as it is) in $QUARV_BENCH_DIR
// (default /tmp/quarv-calendar-bench) and reused.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "calendar/calendar.h"
#include "data/appts.h"
#include "services/records/key_image.h"
#include "services/screen/console.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

constexpr long kDays = 100000;
const long kFirstDay = dateNumber(1, 1, 1810);
// Today is 31 days after the first record: the purge keeps every day.
const long kToday = kFirstDay + 31;

std::string benchDir() {
  const char* d = std::getenv("QUARV_BENCH_DIR");
  std::string dir = d ? d : "/tmp/quarv-calendar-bench";
  std::filesystem::create_directories(dir);
  return dir;
}
std::string path() { return benchDir() + "/APPTS.DAT"; }

void fail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, ERROR().c_str());
  std::abort();
}

void makeFile() {
  APPTS.setPassword("");
  APPTS.setPath(path());
  APPTS.OPEN();
  if (ERRORCODE() == 0 && APPTS.RECORDS() == kDays) return;
  APPTS.CLOSE();
  std::filesystem::remove(path());
  std::filesystem::remove(path() + "-wal");
  std::filesystem::remove(path() + "-shm");
  std::fprintf(stderr, "making %s (%ld days)\n", path().c_str(), kDays);
  APPTS.CREATE();
  if (ERRORCODE() != 0) fail("CREATE");
  APPTS.beginBatch();
  for (long n = 0; n < kDays; ++n) {
    APP = AppRecord{};
    APP.DATE = static_cast<std::int32_t>(kFirstDay + n);
    APP.APPOINTMENT[18] = "Team meeting";  // 09:00
    APP.APPOINTMENT[24] = "Lunch";         // 12:00
    if (n % 3 == 0) APP.APPOINTMENT[30] = "Call the supplier";
    APP.AM = 1;
    APP.PM = n % 3 == 0 ? 2 : 1;
    if (n % 5 == 0) APP.COMMENTS = "Bring the quarterly figures.";
    APPTS.ADD();
    if (ERRORCODE() != 0) fail("ADD");
  }
  APPTS.endBatch();
  if (ERRORCODE() != 0) fail("endBatch");
}

HeadlessTerminal term;

void prepareCalendar() {
  makeFile();
  if (!APPTS.isOpen()) APPTS.OPEN();
  setClockForTests(kToday, timeNumber(9, 0));
  attachTerminal(&term);
}

void runCalendar(int pageDowns) {
  term.clearScript();
  for (int i = 0; i < pageDowns; ++i) term.idle().key(key::PgDn);
  term.idle().key(key::Esc);
  SHOW_CALNDAR();
  if (APPTS.RECORDS() != kDays) fail("the purge removed days");
}

void BM_OpenCalendar(benchmark::State& state) {
  prepareCalendar();
  for (auto _ : state) runCalendar(0);
}
BENCHMARK(BM_OpenCalendar)->Unit(benchmark::kMillisecond);

void BM_OpenAndDrawTwelve(benchmark::State& state) {
  prepareCalendar();
  for (auto _ : state) runCalendar(12);
}
BENCHMARK(BM_OpenAndDrawTwelve)->Unit(benchmark::kMillisecond);

// The engine alone on the same file (the layer's handle closed first).
struct Engine {
  sqlite3* db = nullptr;
  Engine() {
    makeFile();
    APPTS.CLOSE();
    if (sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      std::abort();
  }
  ~Engine() { sqlite3_close(db); }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
      std::abort();
    }
    return st;
  }
};

// Reads the rows as a record buffer would receive them.
long readRows(sqlite3_stmt* st) {
  long rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const void* data = sqlite3_column_blob(st, 0);
    int n = sqlite3_column_bytes(st, 0);
    if (n == AppRecord::RECORD_LENGTH) std::memcpy(&APP, data, n);
    const void* memo = sqlite3_column_blob(st, 1);
    int m = sqlite3_column_bytes(st, 1);
    if (memo && m <= 1260) std::memcpy(APP.COMMENTS.bytes.data(), memo, m);
    benchmark::DoNotOptimize(APP);
    ++rows;
  }
  sqlite3_reset(st);
  return rows;
}

void BM_EngineReadAll(benchmark::State& state) {
  Engine e;
  sqlite3_stmt* st =
      e.prepare("SELECT data, memo FROM records WHERE k0 IS NOT NULL ORDER BY k0, ptr");
  for (auto _ : state) {
    if (readRows(st) != kDays) std::abort();
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_EngineReadAll)->Unit(benchmark::kMillisecond);

std::string imageOf(long date) {
  AppRecord r{};
  r.DATE = static_cast<std::int32_t>(date);
  std::string img;
  records::keyImage(layouts::APPTS, layouts::APPTS.keys[0],
                    reinterpret_cast<const unsigned char*>(&r), img);
  return img;
}

void BM_EngineReadMonth(benchmark::State& state) {
  Engine e;
  sqlite3_stmt* st =
      e.prepare("SELECT data, memo FROM records WHERE k0 >= ?1 AND k0 < ?2 ORDER BY k0, ptr");
  // February 1810, the month the calendar opens on.
  std::string from = imageOf(dateNumber(2, 1, 1810)), to = imageOf(dateNumber(3, 1, 1810));
  sqlite3_bind_blob(st, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
  sqlite3_bind_blob(st, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
  for (auto _ : state) {
    if (readRows(st) != 28) std::abort();
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_EngineReadMonth)->Unit(benchmark::kMicrosecond);

// Keeps every run's mean time, for the ratios at the end.
class Ratios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns_[r.benchmark_name()] = r.GetAdjustedRealTime() * toNs(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double open = ns_["BM_OpenCalendar"], twelve = ns_["BM_OpenAndDrawTwelve"];
    double all = ns_["BM_EngineReadAll"], month = ns_["BM_EngineReadMonth"];
    if (open <= 0 || twelve <= 0 || all <= 0 || month <= 0) return;
    double draw = (twelve - open) / 12;
    std::printf(
        "\nopening the calendar (nothing to purge): %.3f ms; the engine reading all %ld "
        "records in key order: %.3f ms; ratio %.4f\n",
        open / 1e6, kDays, all / 1e6, open / all);
    std::printf(
        "drawing one month: %.1f us; the engine reading that month's records in key "
        "order: %.1f us; ratio %.1f\n",
        draw / 1e3, month / 1e3, draw / month);
  }

 private:
  static double toNs(benchmark::TimeUnit u) { return 1e9 / benchmark::GetTimeUnitMultiplier(u); }
  std::map<std::string, double> ns_;
};

}  // namespace
}  // namespace quarv

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quarv::Ratios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
