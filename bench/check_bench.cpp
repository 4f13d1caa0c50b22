// `quarvadm check` on a staff directory of 1,000,000 records against the
// database engine's own `PRAGMA quick_check` (every page read once) and
// `PRAGMA integrity_check` on the same file, in the same run, taken in
// turns so that all see the same machine load. QUARVADM_BEFORE=PATH times
// another build of the tool too (before and after a change).
//
// The directory is made once in $QUARV_BENCH_DIR (default
// /tmp/quarv-check-bench) with `quarvadm init` and `quarvadm seed DIRECT
// --count 1000000` (a minute or two) and reused. Prints the median of
// three rounds of each and their ratio.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/files.h"
#include "seeded_directory.h"
#include "services/records/cipher_key.h"
#include "services/settings/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr long kRecords = 1000000;
using quarv::bench::runTool;

double seconds(auto&& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The directory's key, as the data layer hands it to the file from the
// settings.
std::string directKey(const quarv::Settings& s) {
  quarv::setOwnerPasswords(s);
  return quarv::findDataFile("DIRECT")->file.cipherKey()->pragmaText();
}

// The engine's check (quick_check or integrity_check) through its own
// library, keyed as the record layer keys the file.
bool engineCheck(const fs::path& file, const std::string& key, const std::string& pragma) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_key_v2(db, "main", key.data(), static_cast<int>(key.size())) == SQLITE_OK;
  ok = ok &&
       sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* s = nullptr;
  const std::string sql = "PRAGMA " + pragma;
  ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK;
  int rows = 0;
  while (ok && sqlite3_step(s) == SQLITE_ROW) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (rows++ > 0 || std::string(text ? text : "") != "ok") ok = false;
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ok;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const char* env = std::getenv("QUARV_BENCH_DIR");
  const fs::path dir = env ? env : "/tmp/quarv-check-bench";
  fs::create_directories(dir);
  if (!fs::exists(dir / "DIRECT.DAT")) {
    std::printf("Making %ld directory records in %s (once)...\n", kRecords, dir.c_str());
    if (!fs::exists(dir / "quarvin.conf") && runTool(dir, {"init"}) != 0) return 1;
    if (runTool(dir, {"seed", "DIRECT", "--count", std::to_string(kRecords)}) != 0) return 1;
  }
  const std::string key = directKey(quarv::readSettings(dir / "quarvin.conf"));

  const char* before = std::getenv("QUARVADM_BEFORE");
  std::vector<double> tool, old, quick, integrity;
  for (int round = 0; round < 3; ++round) {
    tool.push_back(seconds([&] {
      if (runTool(dir, {"check"}) != 0) std::printf("quarvadm check failed\n");
    }));
    if (before) {
      old.push_back(seconds([&] {
        if (runTool(dir, {"check"}, {.tool = before}) != 0)
          std::printf("the other quarvadm check failed\n");
      }));
    }
    quick.push_back(seconds([&] {
      if (!engineCheck(dir / "DIRECT.DAT", key, "quick_check")) std::printf("quick_check failed\n");
    }));
    integrity.push_back(seconds([&] {
      if (!engineCheck(dir / "DIRECT.DAT", key, "integrity_check"))
        std::printf("integrity_check failed\n");
    }));
    std::printf("round %d: quarvadm check %.2f s", round + 1, tool.back());
    if (before) std::printf(", before %.2f s", old.back());
    std::printf(", PRAGMA quick_check %.2f s, PRAGMA integrity_check %.2f s\n", quick.back(),
                integrity.back());
  }
  const double t = median(tool), q = median(quick), i = median(integrity);
  std::printf("median: quarvadm check %.2f s, quick_check %.2f s, integrity_check %.2f s\n", t, q,
              i);
  std::printf("quarvadm check: %.2f x quick_check, %.2f x integrity_check\n", t / q, t / i);
  if (before) {
    const double b = median(old);
    std::printf("before: quarvadm check %.2f s, %.2f x quick_check, %.2f x integrity_check\n", b,
                b / q, b / i);
  }
  return 0;
}
