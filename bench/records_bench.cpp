// Record files against the database engine used directly, in the same run,
// on a file shaped like the staff directory (81-byte records, five keys, a
// 329-character memo) with 1,000,000 generated records.
//
//   BM_OpenSevenFiles      OPEN/SHARE of the seven start-up files (keys
//                          derived already) vs opening them with the engine
//   BM_SetAndSixteenNext   SET at a last name, then 16 x (EOF test, NEXT)
//                          vs one prepared seek and 17 steps
//   BM_AddOwnCommit        ADD, each its own durable commit, vs INSERT in a
//                          transaction of its own
//   BM_PutOwnCommit        GET by pointer and PUT vs SELECT and UPDATE
//   BM_ScanKeyOrder        every record in BY_LASTNAME order vs stepping the
//                          same index
//
// The files are made once in $QUARV_BENCH_DIR (default
// /tmp/quarv-records-bench) and reused. Ratios are printed at the end.
#define SQLITE_HAS_CODEC 1
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "services/records/cipher_key.h"
#include "services/records/record_file.h"
#include "services/values/error.h"
#include "services/values/fields.h"

namespace quarv {
namespace {

// Lower bound for the size of the layer's file, not an exact count: BM_AddOwnCommit appends to
// that file, and makeFiles accepts whatever is at or above this number. The PUT benchmarks also
// draw their record pointers from 1 to this value.
constexpr long kRecords = 1000000;
const std::string kDataPassword = "Walnut";
const std::string kUserPassword = "Hazelnut";

// Memory image of one record. The widths before MEMO add up to 81 (12+10+14+12+12+14+6+1), so the
// offsets are 0, 12, 22, 36, 48, 60, 74 and 80. directLayout, images and the 81-byte copies repeat
// these numbers by hand, so a change to a field's order or width must be made in all of them.
struct Dir {
  Text<12> LASTNAME;
  Text<10> FIRSTNAM;
  Text<14> ORGCODE;
  Text<12> EXT;
  Text<12> ALTEXT;
  Text<14> LOCCODE;
  Text<6> EMPSTAT;
  Text<1> COMMENT;
  // Holds 7 lines of 47 characters, 329 in all, matching the memo size given in directLayout. It
  // must stay behind the 81 data bytes, which are copied and bound separately from it.
  Text<329> MEMO;
};

// Builds a layout from bare offsets and widths. The fields share one name, since the keys refer to
// them by index, and the name passed in is kept as a view, so it must outlive the layout; the
// callers pass literals.
FileLayout textLayout(std::string_view name, int length, std::vector<std::pair<int, int>> fields,
                      std::vector<KeyDef> keys, int memoLines, int memoWidth, OwnerPassword pw) {
  FileLayout l{.name = name, .diskName = name, .prefix = "BEN", .recordLength = length};
  // The pairs arrive as offset then width, while the field initializer takes the width first;
  // swapping them here would shift the whole record.
  for (auto [offset, width] : fields) l.fields.push_back({"BEN:F", FieldType::Text, width, offset});
  l.keys = std::move(keys);
  // Zero memo lines means a file without a memo, which is marked by an empty memo name.
  l.memoName = memoLines ? "BEN:MEMO" : "";
  l.memoLines = memoLines;
  l.memoWidth = memoWidth;
  l.password = pw;
  return l;
}

// Key parts are indexes into the field list: BY_ORGCODE with {2, 0, 1} is the field at offset 22,
// then those at 0 and 12. images lists the same parts in the same key order for the engine's file.
// The static instance lives until the process ends, so the reference stays valid for each
// RecordFile built on it.
const FileLayout& directLayout() {
  static const FileLayout l =
      textLayout("DIRECT.DAT", 81,
                 {{0, 12}, {12, 10}, {22, 14}, {36, 12}, {48, 12}, {60, 14}, {74, 6}, {80, 1}},
                 {{"BY_LASTNAME", {0, 1}, false, true},
                  {"BY_ORGCODE", {2, 0, 1}, false, true},
                  {"BY_EXT", {3, 0}, false, true},
                  {"BY_LOCCODE", {5, 0, 1}, false, true},
                  {"BY_EMPSTAT", {6, 0, 1}, false, true}},
                 7, 47, OwnerPassword::DataFile);
  return l;
}

// The other six start-up files, shaped like theirs, with a few records.
struct Small {
  FileLayout layout;
  // Chooses SHARE instead of OPEN when BM_OpenSevenFiles opens the file; makeFiles uses OPEN
  // regardless.
  bool shared;
  // An empty password makes openRaw skip the keying step, as for LOG.DAT.
  std::string password;
};
// Fields that no benchmark looks at are lumped into one wide text field so that the record length
// still comes out right: ADDRESS.DAT is 10+12+25+286 = 333. The static vector also keeps the
// layouts at a fixed address for the RecordFile objects made from them.
const std::vector<Small>& smallFiles() {
  static const std::vector<Small> s = {
      {textLayout("MISCNBRS.DAT", 72, {{0, 40}, {40, 12}, {52, 20}},
                  {{"BY_DESC", {0}, false, true}}, 0, 0, OwnerPassword::DataFile),
       false, kDataPassword},
      {textLayout("REFERENC.DAT", 48, {{0, 40}, {40, 8}}, {{"BY_DESCRIPT", {0}, false, true}}, 15,
                  75, OwnerPassword::DataFile),
       false, kDataPassword},
      {textLayout("ADDRESS.DAT", 333, {{0, 10}, {10, 12}, {22, 25}, {47, 286}},
                  {{"BY_LAST", {1, 0, 2}, false, true}, {"BY_COMPANY", {2, 1, 0}, false, true}}, 8,
                  75, OwnerPassword::DataFile),
       false, kDataPassword},
      {textLayout("APPTS.DAT", 2166, {{0, 4}, {4, 2162}}, {{"DATE_KEY", {0}, true, false, false}},
                  18, 70, OwnerPassword::DataFile),
       false, kDataPassword},
      {textLayout("USER.DAT", 101, {{0, 10}, {10, 91}}, {{"BY_USERID", {0}, true, true}}, 0, 0,
                  OwnerPassword::UserFile),
       true, kUserPassword},
      {textLayout("LOG.DAT", 69, {{0, 10}, {10, 59}}, {{"DATEKEY", {1, 0}, false, true}}, 0, 0,
                  OwnerPassword::None),
       true, ""},
  };
  return s;
}

// Creates the directory on each call, so that paths built from the result can be opened or created
// at once.
std::string benchDir() {
  const char* d = std::getenv("QUARV_BENCH_DIR");
  std::string dir = d ? d : "/tmp/quarv-records-bench";
  std::filesystem::create_directories(dir);
  return dir;
}
std::string ourPath() { return benchDir() + "/DIRECT.DAT"; }
// The engine's copy is a separate file with its own schema, so the writes of the engine benchmarks
// do not touch the layer's file.
std::string rawPath() { return benchDir() + "/RAWDIRECT.db"; }

const char* kSurnames[] = {
    "SMITH",  "JONES",    "BROWN",    "TAYLOR", "WILSON", "DAVIES",   "EVANS",
    "THOMAS", "JOHNSON",  "ROBERTS",  "WALKER", "WRIGHT", "ROBINSON", "THOMPSON",
    "WHITE",  "HUGHES",   "EDWARDS",  "GREEN",  "HALL",   "WOOD",     "HARRIS",
    "LEWIS",  "MARTIN",   "JACKSON",  "CLARKE", "CLARK",  "TURNER",   "HILL",
    "SCOTT",  "COOPER",   "MORRIS",   "WARD",   "MOORE",  "KING",     "WATSON",
    "BAKER",  "HARRISON", "MORGAN",   "PATEL",  "YOUNG",  "ALLEN",    "MITCHELL",
    "JAMES",  "ANDERSON", "PHILLIPS", "LEE",    "BELL",   "PARKER",   "DAVIS"};
const char* kFirst[] = {"Anne",  "Brian", "Carol", "David", "Emma",  "Frank", "Grace", "Henry",
                        "Irene", "Jack",  "Karen", "Louis", "Maria", "Nigel", "Olive", "Peter"};
constexpr int kSurnameCount = sizeof kSurnames / sizeof *kSurnames;

// A last name: a surname and two letters, written in mixed case.
std::string lastName(std::mt19937& rng) {
  // With 49 surnames and 26 x 26 endings there are 33,124 different names, so a million records
  // hold about 30 of each and a SET lands in a run of equal last names. SMITH with the letters a
  // and b becomes "Smithab".
  std::string s = kSurnames[rng() % kSurnameCount];
  for (size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(s[i]));
  s += static_cast<char>('a' + rng() % 26);
  s += static_cast<char>('a' + rng() % 26);
  // Keeps the name within LASTNAME. The longest surnames in the table have 8 letters, which gives
  // 10 characters, so nothing is cut unless a longer one is added.
  return s.substr(0, 12);
}

// Two generators with the same seed yield the same records as long as the draws happen in the same
// order. Both million-record loops in makeFiles rely on that, so a draw added, removed or moved
// here changes the data of files built afterwards but not of those already on disk.
void fillRecord(Dir& r, long n, std::mt19937& rng) {
  r = Dir{};
  r.LASTNAME = lastName(rng);
  r.FIRSTNAM = kFirst[rng() % 16];
  r.ORGCODE = "ORG-" + std::to_string(rng() % 80);
  // Differs for each n: the initial load gives 200000 to 1199999, and the ADD benchmarks, starting
  // at n = 2000000, begin at 2200000.
  r.EXT = std::to_string(200000 + n);
  r.LOCCODE = "BLDG " + std::to_string(rng() % 30);
  static const char* stat[] = {"FT", "PT", "TEMP", "CONTR"};
  r.EMPSTAT = stat[rng() % 4];
  // Draws 0, 1 and 2 out of ten give a memo, so about 30% of the records have one. Only those
  // records take a further draw for the room number, yet the sequence still depends on the seed
  // alone.
  if (rng() % 10 < 3) {
    r.COMMENT = "Y";
    r.MEMO = "Room " + std::to_string(rng() % 900) + ", ask at the front desk for the key;" +
             " call after 10 am.";
  }
}

// Images as the layer makes them: text folded to capitals.
std::string image(const Dir& r, std::initializer_list<std::pair<int, int>> parts) {
  // Copies the parts at full width with no separator. Because each part has a fixed length,
  // comparing two images byte by byte compares the first part, then the second, and so on. The
  // parts {0, 12} and {12, 10} give 22 bytes.
  const char* p = reinterpret_cast<const char*>(&r);
  std::string s;
  for (auto [off, w] : parts) {
    for (int i = 0; i < w; ++i)
      s += static_cast<char>(std::toupper(static_cast<unsigned char>(p[off + i])));
  }
  return s;
}
// The results go into columns k0 to k4 by position, so the order here must follow the keys in
// directLayout. Their lengths are 22, 36, 24, 36 and 28 bytes.
std::array<std::string, 5> images(const Dir& r) {
  return {image(r, {{0, 12}, {12, 10}}), image(r, {{22, 14}, {0, 12}, {12, 10}}),
          image(r, {{36, 12}, {0, 12}}), image(r, {{60, 14}, {0, 12}, {12, 10}}),
          image(r, {{74, 6}, {0, 12}, {12, 10}})};
}

// Serves open, exec and step alike: the first two succeed with OK, a finished INSERT or UPDATE
// with DONE, and a SELECT that found a row with ROW. Anything else ends the process, so no timing
// is reported from a broken run.
void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
  }
}

sqlite3* openRaw(const std::string& path, const std::string& password) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db,
        "open");
  if (!password.empty()) {
    records::CipherKey cipher(password, "", records::KeyDerivation::Argon2id);
    const std::string& key = cipher.pragmaText();
    // The key has to be set before the first page is read, and the cipher page size after the key
    // but also before that read; otherwise the pages cannot be decrypted.
    sqlite3_key_v2(db, "main", key.data(), static_cast<int>(key.size()));
    check(sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr), db,
          "page");
  }
  // In WAL mode, FULL syncs the log at each commit, which is what makes a commit in the engine's
  // write benchmarks durable. A negative cache size counts KiB, so this is 64 MiB.
  check(sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; "
                     "PRAGMA cache_size = -65536",
                     nullptr, nullptr, nullptr),
        db, "pragmas");
  return db;
}

// Shared by the layer and the engine benchmarks, which run one after another. Each RecordFile on
// DIRECT.DAT reads into it and writes from it, and whatever a benchmark leaves here is still there
// when the next begins.
Dir buffer;

void makeFiles() {
  // The library may call a benchmark function several times while it looks for an iteration count,
  // and each call starts with makeFiles; the flag lets the checks and the loading run once per
  // process.
  static bool done = false;
  if (done) return;
  done = true;
  const std::string dir = benchDir();
  RecordFile f(directLayout(), &buffer, buffer.MEMO.bytes.data());
  f.setPath(ourPath());
  f.setPassword(kDataPassword);
  f.OPEN();
  // A missing, unreadable or half-filled file is built anew. Testing for fewer, not for a
  // different number, keeps a file that has grown through BM_AddOwnCommit.
  if (ERRORCODE() != 0 || f.RECORDS() < kRecords) {
    f.CLOSE();
    std::filesystem::remove(ourPath());
    std::fprintf(stderr, "making %s (1,000,000 records, once)...\n", ourPath().c_str());
    auto t0 = std::chrono::steady_clock::now();
    f.CREATE();
    // Must equal the seed used for the engine's file further down, or the two sides would be
    // measured on different records.
    std::mt19937 rng(42);
    // Puts the million ADDs into one batch; without it each would be a commit of its own, the case
    // BM_AddOwnCommit measures.
    f.beginBatch();
    for (long n = 0; n < kRecords; ++n) {
      fillRecord(buffer, n, rng);
      f.ADD();
    }
    f.endBatch();
    std::fprintf(stderr, "  %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  // Left closed on purpose for the caller: each benchmark opens the file through its own handle.
  f.CLOSE();
  for (const auto& s : smallFiles()) {
    std::string path = dir + "/" + std::string(s.layout.diskName);
    // One block with the record first and the memo right behind it, the same arrangement as in
    // Dir.
    std::vector<char> rec(s.layout.recordLength + s.layout.memoSize(), ' ');
    RecordFile sf(s.layout, rec.data(), rec.data() + s.layout.recordLength);
    sf.setPath(path);
    sf.setPassword(s.password);
    sf.OPEN();
    // Only error 2, a missing file, leads to creation. Other errors leave the file as it is and
    // come up again in BM_OpenSevenFiles, which reports them.
    if (ERRORCODE() == 2) {
      sf.CREATE();
      for (int i = 0; i < 50; ++i) {
        sf.clearBuffer();
        std::string v = "Entry " + std::to_string(i);
        // 10 is the width of the narrowest first field that holds text; the longest value, "Entry
        // 49", has 8 characters.
        std::memcpy(rec.data(), v.data(), std::min<size_t>(v.size(), 10));
        // A first field 4 bytes wide, as in APPTS.DAT, is a binary number and not text, so the
        // counter overwrites the letters just copied there. The 50 records thus get the distinct
        // values 0 to 49.
        if (s.layout.fields[0].width == 4) std::memcpy(rec.data(), &i, 4);
        sf.ADD();
      }
    }
    sf.CLOSE();
  }
  if (!std::filesystem::exists(rawPath())) {
    std::fprintf(stderr, "making %s (the same records through the engine alone)...\n",
                 rawPath().c_str());
    sqlite3* db = openRaw(rawPath(), kDataPassword);
    // The closing BEGIN opens the transaction that the COMMIT after the loop ends, so the schema,
    // the indexes and all the rows are written as one commit.
    check(sqlite3_exec(db,
                       "CREATE TABLE records(ptr INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT "
                       "NULL, memo BLOB, k0 BLOB, k1 BLOB, k2 BLOB, k3 BLOB, k4 BLOB);"
                       "BEGIN",
                       nullptr, nullptr, nullptr),
          db, "schema");
    // Raises the cache to 1 GiB for the load. The setting belongs to this connection, so the
    // benchmarks, which open their own, run with the 64 MiB from openRaw.
    sqlite3_exec(db, "PRAGMA cache_size = -1048576", nullptr, nullptr, nullptr);
    for (int i = 0; i < 5; ++i) {
      // The index carries data and memo next to the key, so a walk in key order is answered from
      // it without visiting the table. It is partial, and a query can use it only if it states the
      // same IS NOT NULL condition.
      std::string sql = "CREATE INDEX key" + std::to_string(i) + " ON records(k" +
                        std::to_string(i) + ", ptr, data, memo) WHERE k" + std::to_string(i) +
                        " IS NOT NULL";
      check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "index");
    }
    sqlite3_stmt* ins;
    sqlite3_prepare_v2(db,
                       "INSERT INTO records(data, memo, k0, k1, k2, k3, k4) VALUES(?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    std::mt19937 rng(42);
    for (long n = 0; n < kRecords; ++n) {
      fillRecord(buffer, n, rng);
      auto k = images(buffer);
      // SQLITE_STATIC means the engine keeps the pointer and makes no copy, so buffer, memo and k
      // must stay unchanged until the step has run. That is why memo and k live in the loop body
      // and are bound again for each row.
      sqlite3_bind_blob(ins, 1, &buffer, 81, SQLITE_STATIC);
      std::string memo = buffer.MEMO.str();
      if (memo.empty())
        sqlite3_bind_null(ins, 2);
      else
        sqlite3_bind_blob(ins, 2, memo.data(), static_cast<int>(memo.size()), SQLITE_STATIC);
      for (int i = 0; i < 5; ++i)
        sqlite3_bind_blob(ins, 3 + i, k[i].data(), static_cast<int>(k[i].size()), SQLITE_STATIC);
      check(sqlite3_step(ins), db, "insert");
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
  }
}

// ---- open seven files ----------------------------------------------------

void BM_OpenSevenFiles(benchmark::State& state) {
  makeFiles();
  const std::string dir = benchDir();
  RecordFile direct(directLayout(), &buffer, buffer.MEMO.bytes.data());
  direct.setPath(ourPath());
  direct.setPassword(kDataPassword);
  // Growing the outer vector moves the inner ones but leaves their heap blocks in place, so the
  // pointers already given to the RecordFile objects stay valid. Declared before files, the
  // buffers are also destroyed after them.
  std::vector<std::vector<char>> bufs;
  std::vector<std::unique_ptr<RecordFile>> files;
  for (const auto& s : smallFiles()) {
    bufs.emplace_back(s.layout.recordLength + s.layout.memoSize(), ' ');
    files.push_back(std::make_unique<RecordFile>(s.layout, bufs.back().data(),
                                                 bufs.back().data() + s.layout.recordLength));
    files.back()->setPath(dir + "/" + std::string(s.layout.diskName));
    files.back()->setPassword(s.password);
  }
  for (auto _ : state) {
    direct.OPEN();
    if (ERRORCODE() != 0) state.SkipWithError("open DIRECT");
    for (size_t i = 0; i < files.size(); ++i) {
      smallFiles()[i].shared ? files[i]->SHARE() : files[i]->OPEN();
      if (ERRORCODE() != 0) state.SkipWithError("open a small file");
    }
    // Closing is needed before the next round can open again, but it is kept out of the measured
    // time.
    state.PauseTiming();
    direct.CLOSE();
    for (auto& f : files) f->CLOSE();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSevenFiles)->Unit(benchmark::kMillisecond);

void BM_OpenSevenFilesEngine(benchmark::State& state) {
  makeFiles();
  const std::string dir = benchDir();
  std::vector<std::pair<std::string, std::string>> paths = {{ourPath(), kDataPassword}};
  for (const auto& s : smallFiles()) {
    paths.emplace_back(dir + "/" + std::string(s.layout.diskName), s.password);
  }
  for (auto _ : state) {
    std::vector<sqlite3*> dbs;
    for (auto& [p, pw] : paths) {
      sqlite3* db = openRaw(p, pw);
      sqlite3_stmt* s;
      // Opening a database reads little by itself; this query makes the engine load the schema,
      // and with a wrong key it would fail here at the latest.
      sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
      check(sqlite3_step(s), db, "schema");
      sqlite3_finalize(s);
      dbs.push_back(db);
    }
    state.PauseTiming();
    for (auto* db : dbs) sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSevenFilesEngine)->Unit(benchmark::kMillisecond);

// ---- SET and 16 NEXT -----------------------------------------------------

void BM_SetAndSixteenNext(benchmark::State& state) {
  makeFiles();
  RecordFile f(directLayout(), &buffer, buffer.MEMO.bytes.data());
  f.setPath(ourPath());
  f.setPassword(kDataPassword);
  f.OPEN();
  // Index 0 is the first key in directLayout, BY_LASTNAME.
  Key byLast{&f, 0};
  std::mt19937 rng(7);
  long read = 0;
  for (auto _ : state) {
    // The key also contains FIRSTNAM. Clearing the buffer keeps the first name of the record read
    // last out of the search value, which would otherwise start the walk in the middle of a group
    // of equal last names.
    f.clearBuffer();
    buffer.LASTNAME = lastName(rng);
    f.SET(byLast, keyValue);
    for (int i = 0; i < 16 && !f.isEOF(); ++i) {
      f.NEXT();
      ++read;
    }
  }
  // Averages over the iterations: 16 when no walk hits the end of the file, less when some start
  // close to it.
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(read), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SetAndSixteenNext)->Unit(benchmark::kMicrosecond);

void BM_SetAndSixteenNextEngine(benchmark::State& state) {
  makeFiles();
  sqlite3* db = openRaw(rawPath(), kDataPassword);
  sqlite3_stmt* q;
  // INDEXED BY makes the prepare fail rather than fall back to another plan, and the IS NOT NULL
  // term is what allows the partial index. Ordering by ptr after k0 settles the order of equal
  // keys and matches the index, so no sort is needed.
  sqlite3_prepare_v2(db,
                     "SELECT ptr, data, memo, k0 FROM records INDEXED BY key0 WHERE k0 IS NOT NULL "
                     "AND k0 >= ?1 ORDER BY k0, ptr",
                     -1, &q, nullptr);
  // The same seed as in BM_SetAndSixteenNext, so both sides look up the same series of last names.
  std::mt19937 rng(7);
  for (auto _ : state) {
    Dir d;
    d.LASTNAME = lastName(rng);
    std::string k = image(d, {{0, 12}, {12, 10}});
    sqlite3_bind_blob(q, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    for (int i = 0; i < 17 && sqlite3_step(q) == SQLITE_ROW; ++i) {
      std::memcpy(reinterpret_cast<char*>(&buffer), sqlite3_column_blob(q, 1), 81);
      int n = sqlite3_column_bytes(q, 2);
      std::memcpy(buffer.MEMO.bytes.data(), sqlite3_column_blob(q, 2), n);
      // Blanks what the stored memo does not cover, or the tail of the previous row's memo would
      // remain. A 61-byte memo leaves 268 blanks; a NULL one has length 0 and leaves 329.
      std::memset(buffer.MEMO.bytes.data() + n, ' ', 329 - n);
    }
    // The loop normally stops with rows still to come. A statement must be reset before new values
    // can be bound to it, and the reset also ends its read.
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
}
BENCHMARK(BM_SetAndSixteenNextEngine)->Unit(benchmark::kMicrosecond);

// ---- ADD and PUT, each its own commit -----------------------------------

void BM_AddOwnCommit(benchmark::State& state) {
  makeFiles();
  RecordFile f(directLayout(), &buffer, buffer.MEMO.bytes.data());
  f.setPath(ourPath());
  f.setPassword(kDataPassword);
  f.OPEN();
  std::mt19937 rng(11);
  // Starts above the numbers of the initial load, 0 to 999999, so the new records get EXT values
  // that the load did not use.
  long n = 2000000;
  for (auto _ : state) {
    fillRecord(buffer, n++, rng);
    f.ADD();
    if (ERRORCODE() != 0) state.SkipWithError("ADD");
  }
}
BENCHMARK(BM_AddOwnCommit)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_AddOwnCommitEngine(benchmark::State& state) {
  makeFiles();
  sqlite3* db = openRaw(rawPath(), kDataPassword);
  sqlite3_stmt* ins;
  sqlite3_prepare_v2(db,
                     "INSERT INTO records(data, memo, k0, k1, k2, k3, k4) VALUES(?,?,?,?,?,?,?)",
                     -1, &ins, nullptr);
  std::mt19937 rng(11);
  long n = 2000000;
  for (auto _ : state) {
    fillRecord(buffer, n++, rng);
    auto k = images(buffer);
    // Takes the write lock at once instead of at the first INSERT, and with the COMMIT below makes
    // each record a durable transaction of its own.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_blob(ins, 1, &buffer, 81, SQLITE_STATIC);
    std::string memo = buffer.MEMO.str();
    if (memo.empty())
      sqlite3_bind_null(ins, 2);
    else
      sqlite3_bind_blob(ins, 2, memo.data(), static_cast<int>(memo.size()), SQLITE_STATIC);
    for (int i = 0; i < 5; ++i)
      sqlite3_bind_blob(ins, 3 + i, k[i].data(), static_cast<int>(k[i].size()), SQLITE_STATIC);
    check(sqlite3_step(ins), db, "insert");
    sqlite3_reset(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
}
BENCHMARK(BM_AddOwnCommitEngine)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PutOwnCommit(benchmark::State& state) {
  makeFiles();
  RecordFile f(directLayout(), &buffer, buffer.MEMO.bytes.data());
  f.setPath(ourPath());
  f.setPassword(kDataPassword);
  f.OPEN();
  std::mt19937 rng(13);
  for (auto _ : state) {
    f.GET(static_cast<long>(1 + rng() % kRecords));
    // ALTEXT is part of none of the five keys, so the record changes while its place in each key
    // order stays the same.
    buffer.ALTEXT = std::to_string(rng() % 100000);
    f.PUT();
    if (ERRORCODE() != 0) state.SkipWithError("PUT");
  }
}
BENCHMARK(BM_PutOwnCommit)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PutOwnCommitEngine(benchmark::State& state) {
  makeFiles();
  sqlite3* db = openRaw(rawPath(), kDataPassword);
  sqlite3_stmt *get, *up;
  sqlite3_prepare_v2(db, "SELECT data, memo FROM records WHERE ptr = ?1", -1, &get, nullptr);
  sqlite3_prepare_v2(db,
                     "UPDATE records SET data = ?1, memo = ?2, k0 = ?3, k1 = ?4, k2 = ?5, k3 = ?6, "
                     "k4 = ?7 WHERE ptr = ?8",
                     -1, &up, nullptr);
  std::mt19937 rng(13);
  for (auto _ : state) {
    // AUTOINCREMENT numbers the loaded rows from 1, so 1 to kRecords are the pointers of the
    // initial load; rows appended by the ADD benchmark lie beyond.
    long ptr = static_cast<long>(1 + rng() % kRecords);
    sqlite3_bind_int64(get, 1, ptr);
    if (sqlite3_step(get) == SQLITE_ROW) {
      // The pointers returned for a row's columns hold only until the next step or reset, so the
      // row is copied out before the reset below.
      std::memcpy(reinterpret_cast<char*>(&buffer), sqlite3_column_blob(get, 0), 81);
      int n = sqlite3_column_bytes(get, 1);
      std::memcpy(buffer.MEMO.bytes.data(), sqlite3_column_blob(get, 1), n);
      std::memset(buffer.MEMO.bytes.data() + n, ' ', 329 - n);
    }
    sqlite3_reset(get);
    buffer.ALTEXT = std::to_string(rng() % 100000);
    // Recomputed from the whole record because the UPDATE sets the five key columns each time,
    // even though the new ALTEXT does not alter them.
    auto k = images(buffer);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_blob(up, 1, &buffer, 81, SQLITE_STATIC);
    std::string memo = buffer.MEMO.str();
    if (memo.empty())
      sqlite3_bind_null(up, 2);
    else
      sqlite3_bind_blob(up, 2, memo.data(), static_cast<int>(memo.size()), SQLITE_STATIC);
    for (int i = 0; i < 5; ++i)
      sqlite3_bind_blob(up, 3 + i, k[i].data(), static_cast<int>(k[i].size()), SQLITE_STATIC);
    sqlite3_bind_int64(up, 8, ptr);
    check(sqlite3_step(up), db, "update");
    sqlite3_reset(up);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  }
  sqlite3_finalize(get);
  sqlite3_finalize(up);
  sqlite3_close(db);
}
BENCHMARK(BM_PutOwnCommitEngine)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---- the whole file in key order ----------------------------------------

void BM_ScanKeyOrder(benchmark::State& state) {
  makeFiles();
  RecordFile f(directLayout(), &buffer, buffer.MEMO.bytes.data());
  f.setPath(ourPath());
  f.setPassword(kDataPassword);
  f.OPEN();
  Key byLast{&f, 0};
  long total = 0;
  for (auto _ : state) {
    // Without a key value the walk begins at the first record in BY_LASTNAME order.
    f.SET(byLast);
    while (!f.isEOF()) {
      f.NEXT();
      // Counts the records really read, since the file may hold more than kRecords; the counter
      // below divides this by the measured time.
      ++total;
    }
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
// A fixed count of three full passes, so the library does not repeat the long scan to find an
// iteration count of its own.
BENCHMARK(BM_ScanKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScanKeyOrderEngine(benchmark::State& state) {
  makeFiles();
  sqlite3* db = openRaw(rawPath(), kDataPassword);
  sqlite3_stmt* q;
  sqlite3_prepare_v2(db,
                     "SELECT ptr, data, memo, k0 FROM records INDEXED BY key0 WHERE k0 IS NOT NULL "
                     "ORDER BY k0, ptr",
                     -1, &q, nullptr);
  long total = 0;
  for (auto _ : state) {
    while (sqlite3_step(q) == SQLITE_ROW) {
      std::memcpy(reinterpret_cast<char*>(&buffer), sqlite3_column_blob(q, 1), 81);
      int n = sqlite3_column_bytes(q, 2);
      std::memcpy(buffer.MEMO.bytes.data(), sqlite3_column_blob(q, 2), n);
      std::memset(buffer.MEMO.bytes.data() + n, ' ', 329 - n);
      ++total;
    }
    sqlite3_reset(q);
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  sqlite3_finalize(q);
  sqlite3_close(db);
}
BENCHMARK(BM_ScanKeyOrderEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the one-time key derivation ----------------------------------------

void BM_DeriveKeyOnce(benchmark::State& state) {
  long n = 0;
  for (auto _ : state) {
    // The password changes with each iteration, Password0, Password1 and so on, so no pass derives
    // a key from the same input as the one before.
    records::CipherKey key("Password" + std::to_string(n++), "", records::KeyDerivation::Argon2id);
    benchmark::DoNotOptimize(key.pragmaText());
  }
}
BENCHMARK(BM_DeriveKeyOnce)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints each pair's ratio (layer time / engine time) after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The time is per iteration and in the unit chosen for that benchmark. The two halves of a
    // pair are registered with the same unit, so it cancels out in the ratio; a pair with mixed
    // units would print a wrong number.
    for (const auto& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nlayer / engine (real time):\n");
    for (const auto& [name, t] : times_) {
      // Looks for the exact name with "Engine" appended, so BM_OpenSevenFiles meets
      // BM_OpenSevenFilesEngine. A name without such a partner prints nothing, and neither does
      // one whose partner has a time of zero, which also avoids dividing by it. Times of 3 ms and
      // 2 ms print as 1.50.
      auto it = times_.find(name + "Engine");
      if (it != times_.end() && it->second > 0) {
        std::printf("  %-24s %.2f\n", name.c_str(), t / it->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace quarv

int main(int argc, char** argv) {
  // Removes the library's own options from argv before the run, so filters and repetitions given
  // on the command line take effect.
  benchmark::Initialize(&argc, argv);
  quarv::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
