// The storage engine under the record files: thin owners of the database
// engine's handles and the translation of its results into the error codes
// of the services layer. Private to services/records: the one place that
// includes the engine's header.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace quarv::records {

// A prepared statement, finalized with its owner.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The engine's result code.
  int prepare(sqlite3* db, const std::string& sql);
  void finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  bool ready() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  void reset() { sqlite3_reset(stmt_); }
  void bindBlob(int i, const void* p, int n) { sqlite3_bind_blob(stmt_, i, p, n, SQLITE_STATIC); }
  void bindBlob(int i, std::string_view s) { bindBlob(i, s.data(), static_cast<int>(s.size())); }
  void bindInt(int i, long long v) { sqlite3_bind_int64(stmt_, i, v); }
  void bindNull(int i) { sqlite3_bind_null(stmt_, i); }
  void bindText(int i, std::string_view s) {
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  int step() { return sqlite3_step(stmt_); }

  long long columnInt(int i) const { return sqlite3_column_int64(stmt_, i); }
  std::string_view columnBlob(int i) const {
    const void* p = sqlite3_column_blob(stmt_, i);
    int n = sqlite3_column_bytes(stmt_, i);
    return {static_cast<const char*>(p), static_cast<size_t>(p ? n : 0)};
  }
  std::string columnText(int i) const {
    const unsigned char* p = sqlite3_column_text(stmt_, i);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, i))
             : std::string();
  }
  bool columnIsNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs SQL without results; the engine's result code.
int execute(sqlite3* db, const char* sql);

// Sets the layer's error code for an engine result and returns it (0 for
// success). Corruption and a file that is no database give 36; a unique
// key clash 40; a lock held elsewhere 43; input/output failures 999 with
// the operating system's text.
int reportEngineError(sqlite3* db, int rc);

// An identifier in double quotes, for names read from a file.
std::string quoteIdentifier(std::string_view name);

}  // namespace quarv::records
