#include "services/records/engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/values/error.h"

namespace quarv::records {

int Statement::prepare(sqlite3* db, const std::string& sql) {
  finalize();
  return sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &stmt_, nullptr);
}

int execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

namespace {

bool missingJournalOfExistingFile(sqlite3* db) {
  const char* file = sqlite3_db_filename(db, "main");
  struct stat st {};
  if (file == nullptr || *file == 0 || ::stat(file, &st) != 0) return false;
  std::string folder(file);
  auto slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "." : folder.substr(0, slash == 0 ? 1 : slash);
  return ::access(folder.c_str(), W_OK) != 0;
}

}  // namespace

int reportEngineError(sqlite3* db, int rc) {
  int code = 0;
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      code = err::None;
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      code = err::RecordHeld;
      break;
    case SQLITE_CONSTRAINT:
      // A unique key clash; a refusal by the file's own key triggers means
      // the stored key definitions disagree with the program's.
      code = (rc == SQLITE_CONSTRAINT_TRIGGER) ? err::KeyMustBeRebuilt : err::DuplicateKey;
      break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_AUTH:  // the authorizer refused an object that is not ours
      code = err::InvalidDataFile;
      break;
    case SQLITE_NOMEM:
      code = err::InsufficientMemory;
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      code = err::AccessDenied;
      break;
    case SQLITE_CANTOPEN: {
      int e = db ? sqlite3_system_errno(db) : 0;
      // The file is there, but its log or journal could not be made beside
      // it: a folder that may not be written is access denied, not a
      // missing file.
      if (e == ENOENT && db && missingJournalOfExistingFile(db)) e = EACCES;
      code = e == ENOENT ? err::FileNotFound : e == EACCES ? err::AccessDenied : err::OsError;
      if (code == err::OsError) setOsError(e ? std::strerror(e) : "CANNOT OPEN FILE");
      break;
    }
    case SQLITE_FULL:
      setOsError(std::strerror(ENOSPC));
      return err::OsError;
    default: {
      int e = db ? sqlite3_system_errno(db) : 0;
      setOsError(e ? std::strerror(e) : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
      return err::OsError;
    }
  }
  if (code != err::OsError) setErrorCode(code);
  return code;
}

std::string quoteIdentifier(std::string_view name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace quarv::records
