// export and import: the records of a file as CSV, in UTF-8, one column
// per field element and the memo last, named as the layout names them.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "cp437.h"
#include "csv.h"
#include "data/field_access.h"
#include "data/user.h"
#include "key_image.h"
#include "services/values/error.h"
#include "store.h"
#include "tool_error.h"

namespace quarv::adm {

namespace {

std::string keyNames(const FileLayout& layout) {
  std::string names;
  for (auto& k : layout.keys) names += (names.empty() ? "" : ", ") + std::string(k.name);
  return names;
}

class Output {
 public:
  ~Output() { flush(); }
  void add(const std::string& s) {
    buf_ += s;
    if (buf_.size() > (1 << 20)) flush();
  }
  void flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size())
      throw ToolError("Cannot write to standard output.");
    buf_.clear();
  }

 private:
  std::string buf_;
};

std::string readAllStdin() {
  std::string text;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ToolError("Cannot read standard input.");
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte order mark
  return text;
}

// A memo in CSV: its lines without trailing blanks, joined by line
// breaks, the empty lines at its end left out; so it reads as the program
// shows it. `raw` is code page 437, the result UTF-8.
std::string memoText(const std::string& raw, int width) {
  std::string out, pending;
  for (std::size_t at = 0; at < raw.size(); at += width) {
    std::string line = raw.substr(at, width);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    pending += toUtf8(line);
    if (!line.empty()) {
      out += pending;
      pending.clear();
    }
    pending += '\n';
  }
  return out;
}

// A memo from CSV, in code page 437: with line breaks, each line goes into
// a line of the memo; without, the text fills the memo from its start.
// Sets `problem` when it does not fit or holds what the memo cannot.
std::string memoRaw(const FileLayout& layout, const std::string& text, std::string& problem) {
  const std::string name(layout.memoName);
  std::string bad;
  std::vector<std::string> lines;
  for (std::size_t from = 0;;) {
    std::size_t nl = text.find('\n', from);
    std::string part = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    if (nl != std::string::npos && !part.empty() && part.back() == '\r') part.pop_back();
    auto cp = toCp437(part, &bad);
    if (!cp) {
      problem = name + ": holds " + bad;
      return {};
    }
    lines.push_back(*cp);
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  if (lines.size() == 1) return lines.front();
  for (auto& l : lines)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (static_cast<int>(lines.size()) > layout.memoLines) {
    problem = name + ": more than " + std::to_string(layout.memoLines) + " lines";
    return {};
  }
  std::string raw;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int>(lines[i].size()) > layout.memoWidth) {
      problem = name + ": line " + std::to_string(i + 1) + " is longer than " +
                std::to_string(layout.memoWidth) + " characters";
      return {};
    }
    raw += lines[i] + std::string(layout.memoWidth - lines[i].size(), ' ');
  }
  return raw;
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
  openFile(f, IfMissing::Fail);

  std::vector<Column> cols = columns(layout);
  std::vector<std::string> row;
  for (auto& c : cols) row.push_back(c.name);
  Output out;
  out.add(csvLine(row));
  key < 0 ? f.file.SET() : f.file.SET(f.file.key(key));
  check(f, "SET");
  while (!f.file.isEOF()) {
    f.file.NEXT();
    check(f, "NEXT");
    row.clear();
    for (auto& c : cols) {
      std::string value = readColumn(layout, f.record, f.memo, c);
      row.push_back(c.isMemo() ? memoText(value, layout.memoWidth) : toUtf8(value));
    }
    out.add(csvLine(row));
  }
  out.flush();
  f.file.CLOSE();
}

void importFile(const std::string& name) {
  DataFile& f = fileNamed(name);
  const FileLayout& layout = f.layout();
  std::string text = readAllStdin();
  CsvReader reader(text);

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

  loadOwnerPasswords();
  // A missing file is made only once every line has passed.
  const bool existed = fileExists(f);
  if (existed) openFile(f, IfMissing::Fail);

  // Every line is read and checked before anything is written.
  const std::size_t length = layout.recordLength, memo = layout.memoSize();
  struct Pending {
    int line;
    std::string image;  // record bytes, then the memo
  };
  std::vector<Pending> pending;
  std::vector<std::map<std::string, int>> unique(layout.keys.size());  // key image -> line
  Faults faults;
  while (auto rec = reader.next()) {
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
    for (std::size_t i = 0; i < cols.size() && problem.empty(); ++i) {
      if (cols[i].isMemo()) {
        std::string raw = memoRaw(layout, rec->fields[i], problem);
        if (problem.empty()) problem = writeColumn(layout, f.record, f.memo, cols[i], raw);
        continue;
      }
      std::string bad;
      auto value = toCp437(rec->fields[i], &bad);
      problem = value ? writeColumn(layout, f.record, f.memo, cols[i], *value)
                      : cols[i].name + ": holds " + bad;
    }
    for (std::size_t k = 0; k < layout.keys.size() && problem.empty(); ++k) {
      const KeyDef& key = layout.keys[k];
      if (!key.unique) continue;
      auto image = keyImage(layout, key, f.record);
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
    std::string image(f.record, length);
    if (f.memo) image.append(f.memo, memo);
    pending.push_back({rec->line, std::move(image)});
  }
  if (!reader.error().empty()) faults.add(reader.error());

  auto load = [&](const Pending& p) {
    std::memcpy(f.record, p.image.data(), length);
    if (f.memo) std::memcpy(f.memo, p.image.data() + length, memo);
  };
  // Unique values that the file holds already.
  for (std::size_t i = 0; existed && i < pending.size() && faults.count == 0; ++i) {
    for (int k = 0; k < static_cast<int>(layout.keys.size()); ++k) {
      const KeyDef& key = layout.keys[k];
      load(pending[i]);
      if (!key.unique || !keyImage(layout, key, f.record)) continue;
      f.file.GET(f.file.key(k));
      if (ERRORCODE() == 0) {
        faults.add(pending[i].line, std::string(layout.diskName) + " already holds this value of " +
                                        std::string(key.name));
        break;
      }
      if (ERRORCODE() != err::RecordNotFound) check(f, "GET");
    }
  }
  if (faults.count > 0) {
    std::string more =
        faults.count > 1 ? " (and " + std::to_string(faults.count - 1) + " more bad lines)" : "";
    throw ToolError(faults.first + more + "; nothing was added.");
  }

  if (!existed) openFile(f, IfMissing::Create);
  Batch batch(f);
  for (auto& p : pending) {
    load(p);
    f.file.ADD();
    if (ERRORCODE() == 0) continue;
    std::string text = ERROR();
    throw ToolError("line " + std::to_string(p.line) + ": " + std::string(layout.diskName) +
                    ": ADD failed: " + text + "; nothing was added.");
  }
  batch.commit();
  f.file.CLOSE();
  std::printf("Added %zu records to %s.\n", pending.size(), std::string(layout.diskName).c_str());
}

}  // namespace quarv::adm
