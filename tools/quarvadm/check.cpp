// check: every data file of the directory read through, in record order
// and in the order of each key, with each key's entries counted against
// the records and its order checked; rebuild: a file's keys made anew.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "key_image.h"
#include "services/settings/settings.h"
#include "services/values/error.h"
#include "store.h"
#include "tool_error.h"

namespace quarv::adm {

namespace {

// The records of a sealed file (the access log) whose seals do not hold,
// by their numbers in the order they were added; empty when all hold.
std::string sealProblem(DataFile& f) {
  RecordFile::SealCheck check = f.file.checkSeals();
  if (ERRORCODE() != 0) return "its seals cannot be read: " + ERROR();
  if (check.breaks.empty()) return {};
  auto records = [](const RecordFile::SealBreak& b) {
    return b.first == b.last
               ? "record " + std::to_string(b.first)
               : "records " + std::to_string(b.first) + " to " + std::to_string(b.last);
  };
  std::string text;
  constexpr std::size_t kShown = 5;
  for (std::size_t i = 0; i < check.breaks.size() && i < kShown; ++i) {
    const RecordFile::SealBreak& b = check.breaks[i];
    text += (i == 0 ? "" : ", ") + records(b) +
            (b.kind == RecordFile::SealBreak::Removed   ? " removed"
             : b.kind == RecordFile::SealBreak::Altered ? " altered"
                                                        : " added without a seal");
  }
  if (check.breaks.size() > kShown)
    text += " and " + std::to_string(check.breaks.size() - kShown) + " more";
  return "its records were changed by another tool: " + text;
}

// The sentence for settings of another directory, as the file's problem.
std::string wrongSettings(const DataFile& f) {
  std::string sentence = wrongSettingsSentence(f.layout(), settings());
  sentence.pop_back();  // the caller ends it
  return sentence;
}

// What is wrong with the file; empty when nothing is.
std::string checkOne(DataFile& f) {
  const FileLayout& layout = f.layout();
  bool shared = layout.name == "USER" || layout.name == "LOG";
  shared ? f.file.SHARE() : f.file.OPEN();
  if (ERRORCODE() == err::KeyMustBeRebuilt)
    return "its keys must be rebuilt (run `quarvadm rebuild " + std::string(layout.name) + "`)";
  if (ERRORCODE() == err::InvalidAccessCode) return wrongSettings(f);
  if (ERRORCODE() != 0) return "cannot be opened: " + ERROR();
  f.file.verifyKeys();
  if (ERRORCODE() != 0) {
    int code = ERRORCODE();
    f.file.CLOSE();
    if (code == err::KeyMustBeRebuilt)
      return "its keys are out of step with its records (run `quarvadm rebuild " +
             std::string(layout.name) + "`)";
    return "its records are damaged: " + errorText(code);
  }

  std::string problem;
  long records = 0;
  std::vector<long> entries(layout.keys.size(), 0);  // records each key should hold
  f.file.SET();
  while (problem.empty() && !f.file.isEOF()) {
    f.file.NEXT();
    if (ERRORCODE() != 0) {
      problem = "record " + std::to_string(records + 1) + " cannot be read: " + ERROR();
      break;
    }
    ++records;
    for (std::size_t k = 0; k < layout.keys.size(); ++k)
      if (keyImage(layout, layout.keys[k], f.record)) ++entries[k];
  }
  if (problem.empty() && f.file.RECORDS() != records)
    problem = "it counts " + std::to_string(f.file.RECORDS()) + " records but " +
              std::to_string(records) + " can be read";

  for (std::size_t k = 0; k < layout.keys.size() && problem.empty(); ++k) {
    const KeyDef& key = layout.keys[k];
    long seen = 0;
    std::string before;
    f.file.SET(f.file.key(static_cast<int>(k)));
    while (!f.file.isEOF()) {
      f.file.NEXT();
      if (ERRORCODE() != 0) {
        problem = std::string(key.name) + " cannot be read: " + ERROR();
        break;
      }
      auto image = keyImage(layout, key, f.record);
      if (!image || (seen > 0 && *image < before)) {
        problem = std::string(key.name) + " is out of order";
        break;
      }
      before = *image;
      ++seen;
    }
    if (problem.empty() && seen != entries[k])
      problem = std::string(key.name) + " holds " + std::to_string(seen) + " entries for " +
                std::to_string(entries[k]) + " records";
  }
  if (problem.empty() && layout.sealed) {
    // A broken seal is not mended by a rebuild: it is reported alone.
    std::string broken = sealProblem(f);
    if (!broken.empty()) {
      f.file.CLOSE();
      return broken;
    }
  }
  f.file.CLOSE();
  if (!problem.empty())
    problem += " (run `quarvadm rebuild " + std::string(layout.name) + "`)";
  else
    std::printf("%-13s %ld record%s, %zu key%s in step\n", std::string(layout.diskName).c_str(),
                records, records == 1 ? "" : "s", layout.keys.size(),
                layout.keys.size() == 1 ? "" : "s");
  return problem;
}

}  // namespace

void checkFiles() {
  loadOwnerPasswords();
  std::vector<std::string> faults;
  int present = 0;
  for (auto& f : dataFiles()) {
    if (!fileExists(f)) continue;
    ++present;
    std::string problem = checkOne(f);
    if (!problem.empty()) {
      std::printf("%-13s %s\n", std::string(f.layout().diskName).c_str(), problem.c_str());
      faults.push_back(std::string(f.layout().diskName) + ": " + problem);
    }
  }
  if (present == 0) throw ToolError("There are no data files in this directory.");
  if (faults.size() == 1) throw ToolError(faults.front() + ".");
  if (faults.size() > 1)
    throw ToolError(std::to_string(faults.size()) + " files need attention, first " +
                    faults.front() + ".");
}

void rebuildFile(const std::string& name) {
  DataFile& f = fileNamed(name);
  if (!fileExists(f)) throw ToolError("There is no " + std::string(f.layout().diskName) + " here.");
  loadOwnerPasswords();
  f.file.BUILD();
  check(f, "BUILD");
  long records = f.file.RECORDS();
  f.file.CLOSE();
  std::printf("Rebuilt the keys of %s (%ld records).\n", std::string(f.layout().diskName).c_str(),
              records);
}

}  // namespace quarv::adm
