/*
 * Builds the SQL text of the indexes and triggers on the records table and recognises schema rows
 * by comparing them with that same text. A row passes through isOwnSchemaObject, which picks a
 * check by type and name; the checks rebuild the expected statement with the public builders, so
 * making and recognising cannot drift apart. Only the records table is parsed piece by piece,
 * because its columns vary. authorizeStatement works separately, on the actions SQLite reports
 * while it compiles a statement, and goes by names instead of texts.
 */
#include "services/records/schema_objects.h"

#include <sqlite3.h>

#include <cstring>

namespace quarv::records {
namespace {

// Compared character for character with the stored schema text, so even a changed space here makes
// existing files fail the check.
constexpr std::string_view kMetaSql = "CREATE TABLE meta(name TEXT PRIMARY KEY, value)";
constexpr std::string_view kKeydefsSql =
    "CREATE TABLE keydefs(idx INTEGER PRIMARY KEY, name TEXT NOT NULL, def TEXT NOT NULL)";
constexpr std::string_view kSequenceSql = "CREATE TABLE sqlite_sequence(name,seq)";
// Left without its closing parenthesis because the key and seal columns follow; isRecordsTableSql
// parses that rest.
constexpr std::string_view kRecordsSqlStart =
    "CREATE TABLE records(ptr INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL, memo BLOB";
// A file has at most this many keys; more is not a layout of this program.
constexpr std::size_t kMostKeys = 64;

// "k" and digits without a leading zero: the number, else -1.
int keyNumber(std::string_view s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return -1;
  s.remove_prefix(prefix.size());
  // Two digits at most keep n below 100, so the sum cannot overflow. With prefix "k", "k7" gives
  // 7, while "k07", "k" and "k64" give -1, the last through the range check at the end.
  if (s.empty() || s.size() > 2 || (s.size() > 1 && s[0] == '0')) return -1;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < static_cast<int>(kMostKeys) ? n : -1;
}

// The records table as made, then grown by BUILD one column at a time
// (the engine appends ", k3 BLOB" to the text it keeps).
bool isRecordsTableSql(std::string_view sql) {
  // The fixed start does not end in ")", so a text that passes both tests is longer than the start
  // and both cuts stay in range. A table with no further columns leaves nothing to loop over and
  // is accepted.
  if (!sql.starts_with(kRecordsSqlStart) || !sql.ends_with(")")) return false;
  sql.remove_prefix(kRecordsSqlStart.size());
  sql.remove_suffix(1);
  while (!sql.empty()) {
    if (!sql.starts_with(", ")) return false;
    sql.remove_prefix(2);
    std::size_t blank = sql.find(' ');
    if (blank == std::string_view::npos) return false;
    std::string_view column = sql.substr(0, blank);
    if (column != "seal" && keyNumber(column, "k") < 0) return false;
    // The blank stays in front so that the type is matched together with it. For ", k0 BLOB, seal
    // BLOB" the first round leaves ", seal BLOB" and the second leaves nothing.
    sql.remove_prefix(blank);
    if (!sql.starts_with(" BLOB")) return false;
    sql.remove_prefix(5);
  }
  return true;
}

bool isOwnTrigger(std::string_view name) {
  return name == "records_keys_insert" || name == "records_keys_update" ||
         name == "records_count_insert" || name == "records_count_delete";
}

bool isOwnTriggerSql(std::string_view name, std::string_view sql) {
  if (name == "records_count_insert") return sql == countTriggerSql(true);
  if (name == "records_count_delete") return sql == countTriggerSql(false);
  bool insert = name == "records_keys_insert";
  if (!insert && name != "records_keys_update") return false;
  // The name does not tell how many keys the trigger was made for, so the text for each count from
  // 1 to 64 is tried.
  for (std::size_t n = 1; n <= kMostKeys; ++n) {
    if (sql == keysTriggerSql(insert, n)) return true;
  }
  return false;
}

bool isOwnIndexSql(std::string_view name, std::string_view sql) {
  if (name.ends_with("_unique")) {
    // Seven is the length of "_unique": "key3_unique" becomes "key3" and gives 3.
    int i = keyNumber(name.substr(0, name.size() - 7), "key");
    return i >= 0 && sql == uniqueKeyIndexSql(i);
  }
  int i = keyNumber(name, "key");
  return i >= 0 && (sql == keyIndexSql(i, true) || sql == keyIndexSql(i, false));
}

bool among(const char* s, std::initializer_list<const char*> names) {
  if (s == nullptr) return false;
  for (const char* n : names) {
    if (std::strcmp(s, n) == 0) return true;
  }
  return false;
}

}  // namespace

std::string keyColumn(int key) { return "k" + std::to_string(key); }

// Rows whose key is null stay out of the index. With ptr second, equal keys are ordered by ptr;
// the covering form also carries data and memo, so a lookup need not go on to the table.
std::string keyIndexSql(int key, bool covering) {
  std::string k = keyColumn(key);
  return "CREATE INDEX key" + std::to_string(key) + " ON records(" + k +
         (covering ? ", ptr, data, memo)" : ", ptr)") + " WHERE " + k + " IS NOT NULL";
}

// ptr is left out on purpose: it differs in each row, so with it two equal keys would never clash.
std::string uniqueKeyIndexSql(int key) {
  std::string k = keyColumn(key);
  return "CREATE UNIQUE INDEX key" + std::to_string(key) + "_unique ON records(" + k + ") WHERE " +
         k + " IS NOT NULL";
}

// Needs at least one key, since zero would leave WHEN without a condition. IS NOT treats null as a
// value; with <> a null on either side would give null and the mismatch would go unnoticed. For
// two keys the condition tests NEW.k0 against quarv_key(0, NEW.data) OR NEW.k1 against
// quarv_key(1, NEW.data).
std::string keysTriggerSql(bool insert, std::size_t keys) {
  std::string s = std::string("CREATE TRIGGER records_keys_") + (insert ? "insert" : "update") +
                  " BEFORE " + (insert ? "INSERT" : "UPDATE") + " ON records WHEN ";
  for (std::size_t i = 0; i < keys; ++i) {
    if (i > 0) s += " OR ";
    s += "NEW." + keyColumn(static_cast<int>(i)) + " IS NOT quarv_key(" + std::to_string(i) +
         ", NEW.data)";
  }
  return s + " BEGIN SELECT RAISE(ABORT, 'key columns disagree with the record'); END";
}

std::string countTriggerSql(bool insert) {
  return std::string("CREATE TRIGGER records_count_") + (insert ? "insert" : "delete") + " AFTER " +
         (insert ? "INSERT" : "DELETE") + " ON records BEGIN UPDATE meta SET value = value " +
         (insert ? "+" : "-") + " 1 WHERE name = 'records'; END";
}

bool isOwnSchemaObject(std::string_view type, std::string_view name, std::string_view table,
                       std::string_view sql, bool sqlIsNull) {
  if (type == "table") {
    if (sqlIsNull || name != table) return false;
    if (name == "meta") return sql == kMetaSql;
    if (name == "keydefs") return sql == kKeydefsSql;
    if (name == "sqlite_sequence") return sql == kSequenceSql;
    if (name == "records") return isRecordsTableSql(sql);
    return false;
  }
  if (type == "index") {
    // SQLite makes this index for the TEXT primary key of meta and stores no SQL for it. The other
    // tables use INTEGER PRIMARY KEY, which is the rowid and needs no index.
    if (sqlIsNull) return name == "sqlite_autoindex_meta_1" && table == "meta";
    return table == "records" && isOwnIndexSql(name, sql);
  }
  if (type == "trigger") return !sqlIsNull && table == "records" && isOwnTriggerSql(name, sql);
  return false;  // views and anything else
}

// SQLite calls this during prepare, and SQLITE_DENY makes the prepare fail. The meaning of arg1
// and arg2 depends on the action, and either may be null; among treats null as no match, so it
// ends in denial.
int authorizeStatement(void*, int action, const char* arg1, const char* arg2, const char* database,
                       const char* trigger) {
  if (database != nullptr && std::strcmp(database, "main") != 0) return SQLITE_DENY;
  if (trigger != nullptr) {
    // Inside one of the layer's triggers: what they do and nothing more
    // (the key images checked, the record count kept).
    if (!isOwnTrigger(trigger)) return SQLITE_DENY;
    switch (action) {
      case SQLITE_SELECT:
        return SQLITE_OK;
      case SQLITE_READ:
        return among(arg1, {"records", "meta"}) ? SQLITE_OK : SQLITE_DENY;
      case SQLITE_UPDATE:
        return among(arg1, {"meta"}) ? SQLITE_OK : SQLITE_DENY;
      case SQLITE_FUNCTION:
        return among(arg2, {"quarv_key"}) ? SQLITE_OK : SQLITE_DENY;
      default:
        return SQLITE_DENY;
    }
  }
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      // sqlite_master is listed because creating or dropping an object writes its schema row, and
      // sqlite_sequence because AUTOINCREMENT keeps its counter there.
      return among(arg1, {"records", "meta", "keydefs", "sqlite_master", "sqlite_sequence"})
                 ? SQLITE_OK
                 : SQLITE_DENY;
    case SQLITE_CREATE_TABLE:
      return among(arg1, {"records", "meta", "keydefs", "sqlite_sequence"}) ? SQLITE_OK
                                                                            : SQLITE_DENY;
    case SQLITE_CREATE_INDEX:
      // The engine's own index of the meta table's primary key.
      if (among(arg1, {"sqlite_autoindex_meta_1"}) && among(arg2, {"meta"})) return SQLITE_OK;
      return among(arg2, {"records"}) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ALTER_TABLE:
      // For these actions the table name is in arg2; arg1 holds the index, trigger or database
      // name.
      return among(arg2, {"records"}) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_REINDEX:  // the engine asks for it while it makes a key's index
      return arg1 != nullptr && std::strncmp(arg1, "key", 3) == 0 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:  // the layer's own statement texts alone
      return SQLITE_OK;
    default:
      return SQLITE_DENY;  // views, temporary objects, attached files, ...
  }
}

}  // namespace quarv::records
