// The report by last name (RPT_LASTNAME) of 1,000,000 seeded directory
// records to a disk file, against a plain scan of the same file in the same
// key order through the database engine alone, writing the same bytes.
//
//   report     the whole procedure as the user runs it: the chooser's keys,
//              the count of records, every record read through the record
//              layer, the progress line and the look for a key, the layout's
//              sections, the file written and closed
//   reference  one prepared query over the index of the key, each row's
//              fields copied into the detail line (control bytes blanked, the
//              FORMER records left out), written through a 64 KiB stdio
//              buffer, with the same header and footer
//
// Both run three times, alternately, in one process; the best time of each
// and their ratio are printed, and the two files are compared byte for
// byte. The seeded file is made once with the administration tool
// (`quarvadm init`, `quarvadm seed DIRECT --count 1000000`) in
// $QUARV_BENCH_DIR/report-1000000 (default /tmp/quarv-report-bench/...)
// and reused by later runs.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "reports/reports.h"
#include "seeded_directory.h"
#include "services/records/cipher_key.h"
#include "services/screen/console.h"
#include "services/settings/settings.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/format.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kRecords = 1000000;

fs::path seeded() { return bench::seededDirectory("report", kRecords); }

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The report as the user runs it, to REPORT.TXT.
double runReport() {
  DIRECT.OPEN();
  if (ERRORCODE() != 0) {
    std::fprintf(stderr, "DIRECT.DAT: %s\n", ERROR().c_str());
    std::exit(2);
  }
  HeadlessTerminal term;
  term.keys({'D', key::Enter}).type("REPORT.TXT").keys({key::Enter, key::Enter});
  attachTerminal(&term);
  auto t0 = Clock::now();
  RPT_LASTNAME();
  auto t1 = Clock::now();
  attachTerminal(nullptr);
  DIRECT.CLOSE();
  return seconds(t1 - t0);
}

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(2);
  }
}

// The same bytes through the engine alone, to REFERENCE.TXT.
double runReference() {
  auto t0 = Clock::now();
  sqlite3* db = nullptr;
  check(sqlite3_open_v2("DIRECT.DAT", &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  // The data files' key as the program derives it from the settings.
  const std::string key = DIRECT.cipherKey()->pragmaText();
  sqlite3_key_v2(db, "main", key.data(), static_cast<int>(key.size()));
  check(sqlite3_exec(db, "PRAGMA cipher_page_size = 4096; PRAGMA cache_size = -65536", nullptr,
                     nullptr, nullptr),
        db, "pragmas");
  sqlite3_stmt* q = nullptr;
  check(sqlite3_prepare_v2(db,
                           "SELECT data FROM records INDEXED BY key0 WHERE k0 IS NOT NULL "
                           "ORDER BY k0, ptr",
                           -1, &q, nullptr),
        db, "prepare");
  std::FILE* out = std::fopen("REFERENCE.TXT", "wb");
  static char buffer[64 * 1024];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  std::string date = formatNumber(Format::dateMDY(), today());
  std::string head =
      "\r" + date + std::string(20, ' ') + "Report by LAST NAME\n\n\r" +
      "LAST NAME    FIRST NAME   DEPARTMENT   PHONE NUMBER  ALT PHONE #    LOCATION" + "\r\n\n\r";
  std::fwrite(head.data(), 1, head.size(), out);
  // OFFSET WIDTH in the record, COLUMN in the line
  static const struct {
    int offset, width, col;
  } kFields[] = {{0, 12, 1}, {12, 10, 14}, {22, 14, 25}, {36, 12, 40}, {48, 12, 53}, {60, 14, 66}};
  char line[82];
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    const char* rec = static_cast<const char*>(sqlite3_column_blob(q, 0));
    if (sqlite3_column_bytes(q, 0) < 81) continue;
    if (std::memcmp(rec + 74, "FORMER", 6) == 0) continue;
    std::memset(line, ' ', 79);
    for (const auto& f : kFields) {
      for (int i = 0; i < f.width; ++i) {
        auto c = static_cast<unsigned char>(rec[f.offset + i]);
        line[f.col - 1 + i] = (c > 0 && c < 32) || c == 127 ? ' ' : static_cast<char>(c);
      }
    }
    std::memcpy(line + 79, "\r\n\r", 3);
    std::fwrite(line, 1, sizeof line, out);
  }
  check(rc, db, "step");
  std::fwrite("\r\r\r\r\f\r", 1, 6, out);
  std::fclose(out);
  sqlite3_finalize(q);
  sqlite3_close(db);
  return seconds(Clock::now() - t0);
}

}  // namespace
}  // namespace quarv

int main() {
  using namespace quarv;
  fs::path dir = seeded();
  fs::current_path(dir);
  useSettings(readSettings(dir / "quarvin.conf"));
  setOwnerPasswords(settings());
  DIRECT.setPath("DIRECT.DAT");
  GLO.LOGACCESS = 0;  // no access log: only the report is measured
  GLO.USERLEVEL = 0;
  double best = 1e9, bestRef = 1e9;
  for (int round = 0; round < 3; ++round) {
    double r = runReport();
    double ref = runReference();
    std::printf("round %d: report %.3f s, reference %.3f s\n", round + 1, r, ref);
    best = std::min(best, r);
    bestRef = std::min(bestRef, ref);
  }
  std::string a = readAll("REPORT.TXT"), b = readAll("REFERENCE.TXT");
  std::printf("RPT_LASTNAME of %ld records to disk: %.3f s (best of 3)\n", kRecords, best);
  std::printf("reference scan writing the same bytes: %.3f s (best of 3)\n", bestRef);
  std::printf("ratio: %.2f (target: within 2)\n", best / bestRef);
  std::printf("output: %zu bytes, %s\n", a.size(), a == b ? "the same bytes" : "THE FILES DIFFER");
  return a == b ? 0 : 1;
}
