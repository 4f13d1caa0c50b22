// export and import: the records of a file as CSV, in UTF-8, one column
// per field element and the memo last, named as the layout names them.

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "data/field_access.h"
#include "data/user.h"
#include "formats/csv.h"
#include "formats/csv_values.h"
#include "services/values/error.h"
#include "support/counted.h"
#include "support/progress.h"
#include "support/stdio_text.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

std::string keyNames(const FileLayout& layout) {
  std::string names;
  for (auto& k : layout.keys) names += (names.empty() ? "" : ", ") + std::string(k.name);
  return names;
}

// A bad line of an import: the first is reported, the rest counted.
struct Faults {
  std::string first;
  int count = 0;
  void add(int line, const std::string& what) { add("line " + std::to_string(line) + ": " + what); }
  void add(const std::string& message) {
    if (count++ == 0) first = message;
  }
};

}  // namespace

void exportFile(const std::string& name, const std::string& keyName) {
  DataFile& f = fileNamed(name);
  const FileLayout& layout = f.layout();
  int key = -1;
  if (!keyName.empty()) {
    key = findKey(layout, keyName);
    if (key < 0)
      throw ToolError(std::string(layout.name) + " has no key " + keyName + "; its keys are " +
                      (layout.keys.empty() ? "none" : keyNames(layout)) + ".");
  }
  loadOwnerPasswords();
  openFile(f, IfMissing::Fail, Access::Read);

  std::vector<Column> cols = columns(layout);
  std::vector<std::string> row;
  for (auto& c : cols) row.push_back(c.name);
  Output out;
  out.add(csvLine(row));
  Progress progress("Exporting " + std::string(layout.diskName), f.file.RECORDS());
  key < 0 ? f.file.SET() : f.file.SET(f.file.key(key));
  check(f, "SET");
  while (!endOfFile(f)) {
    check(f, "NEXT", f.file.NEXT());
    row.clear();
    for (auto& c : cols) row.push_back(csvValue(layout, f.record, f.memo, c));
    out.add(csvLine(row));
    progress.step();
  }
  out.flush();
  f.file.CLOSE();
}

namespace {

// A record of the input that passed every check: its line, its record
// bytes and then its memo.
struct Pending {
  int line;
  std::string image;
};

// The columns the header names, each a field of the file, none twice and
// none secret.
std::vector<Column> headerColumns(const FileLayout& layout, CsvReader& reader) {
  auto header = reader.next();
  if (!header) {
    if (!reader.error().empty()) throw ToolError(reader.error() + "; nothing was added.");
    throw ToolError("The input is empty: it needs a header line of field names.");
  }
  std::vector<Column> cols;
  for (auto& fieldName : header->fields) {
    if (isSecretField(fieldName))
      throw ToolError("line 1: " + fieldName + " cannot be imported; nothing was added.");
    auto c = findColumn(layout, fieldName);
    if (!c)
      throw ToolError("line 1: " + std::string(layout.name) + " has no field \"" + fieldName +
                      "\"; nothing was added.");
    for (auto& seen : cols)
      if (seen.name == c->name)
        throw ToolError("line 1: " + fieldName + " is named twice; nothing was added.");
    cols.push_back(*c);
  }
  return cols;
}

// Every record of the input in the file's buffers, each value checked
// against its field and each unique key against the lines before it.
std::vector<Pending> readRecords(DataFile& f, CsvReader& reader, const std::vector<Column>& cols,
                                 Faults& faults, Progress& progress) {
  const FileLayout& layout = f.layout();
  std::vector<Pending> pending;
  std::vector<std::map<std::string, int>> unique(layout.keys.size());  // key image -> line
  while (auto rec = reader.next()) {
    progress.step();
    if (rec->fields.size() != cols.size()) {
      faults.add(rec->line, std::to_string(rec->fields.size()) + " values for " +
                                std::to_string(cols.size()) + " columns");
      continue;
    }
    blankRecord(layout, f.record, f.memo);
    // An imported user has no password until `user password` gives one;
    // the password field is sealed as for every user.
    if (layout.name == "USER") USR.PASSWORD = PASSWORD_SEALED;
    std::string problem;
    for (std::size_t i = 0; i < cols.size() && problem.empty(); ++i)
      problem = setCsvValue(layout, f.record, f.memo, cols[i], rec->fields[i]);
    for (std::size_t k = 0; k < layout.keys.size() && problem.empty(); ++k) {
      const KeyDef& key = layout.keys[k];
      if (!key.unique) continue;
      auto image = keyEntry(layout, key, f.record);
      if (!image) continue;
      auto [it, fresh] = unique[k].emplace(*image, rec->line);
      if (!fresh)
        problem =
            "duplicates line " + std::to_string(it->second) + " in key " + std::string(key.name);
    }
    if (!problem.empty()) {
      faults.add(rec->line, problem);
      continue;
    }
    pending.push_back({rec->line, recordImage(f)});
  }
  if (!reader.error().empty()) faults.add(reader.error());
  return pending;
}

// Unique key values that the file holds already.
void checkAgainstFile(DataFile& f, const std::vector<Pending>& pending, Faults& faults,
                      Progress& progress) {
  const FileLayout& layout = f.layout();
  for (std::size_t i = 0; i < pending.size() && faults.count == 0; ++i) {
    progress.step();
    for (int k = 0; k < static_cast<int>(layout.keys.size()); ++k) {
      const KeyDef& key = layout.keys[k];
      loadRecordImage(f, pending[i].image);
      if (!key.unique || !keyEntry(layout, key, f.record)) continue;
      const Status found = f.file.GET(f.file.key(k));
      if (found.ok()) {
        faults.add(pending[i].line, std::string(layout.diskName) + " already holds this value of " +
                                        std::string(key.name));
        break;
      }
      if (!found.is(err::RecordNotFound)) check(f, "GET", found);
    }
  }
}

// Every record in one batch: all of them reach the file, or none.
void addAll(DataFile& f, const std::vector<Pending>& pending, Progress& progress) {
  Batch batch(f);
  for (auto& p : pending) {
    loadRecordImage(f, p.image);
    if (const Status added = f.file.ADD(); !added) {
      std::string text = ERROR();
      throw ToolError("line " + std::to_string(p.line) + ": " + std::string(f.layout().diskName) +
                      ": ADD failed: " + text + "; nothing was added.");
    }
    progress.step();
  }
  // The records and their keys reach the disk in one commit.
  progress.during("writing", static_cast<long>(pending.size()),
                  [&](const ProgressHook&) { batch.commit(); });
}

}  // namespace

// Reads and checks every line before anything is written; a missing file
// is made only once every line has passed.
void importFile(const std::string& name) {
  DataFile& f = fileNamed(name);
  const FileLayout& layout = f.layout();
  Progress progress("Importing " + std::string(layout.diskName));
  std::string text = readAllStdin(&progress);
  CsvReader reader(text);
  std::vector<Column> cols = headerColumns(layout, reader);

  loadOwnerPasswords();
  const bool existed = fileExists(f);
  if (existed) openFile(f, IfMissing::Fail);

  std::vector<Pending> pending;
  {
    progress.phase("checking", 0);
    Faults faults;
    pending = readRecords(f, reader, cols, faults, progress);
    if (existed && faults.count == 0) {
      progress.phase("comparing", static_cast<long>(pending.size()));
      checkAgainstFile(f, pending, faults, progress);
    }
    if (faults.count > 0) {
      std::string more =
          faults.count > 1 ? " (and " + std::to_string(faults.count - 1) + " more bad lines)" : "";
      throw ToolError(faults.first + more + "; nothing was added.");
    }

    if (!existed) openFile(f, IfMissing::Create);
    progress.phase("adding", static_cast<long>(pending.size()));
    try {
      addAll(f, pending, progress);
    } catch (...) {
      f.file.CLOSE();
      if (!existed) removeFile(f);  // the file this import made, still empty
      throw;
    }
  }
  f.file.CLOSE();
  progress.wipe();
  std::printf("Added %s to %s.\n",
              counted(static_cast<long long>(pending.size()), "record").c_str(),
              std::string(layout.diskName).c_str());
}

}  // namespace quarv::adm
