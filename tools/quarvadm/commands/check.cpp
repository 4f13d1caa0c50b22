// check: every data file of the directory checked by the record layer's
// full check (every record read, the database's own integrity check, every
// key entry against its record, the record count); rebuild: a file's keys
// made anew.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "data/log.h"
#include "data/user.h"
#include "services/settings/settings.h"
#include "services/values/error.h"
#include "support/counted.h"
#include "support/progress.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

struct Outcome {
  enum Kind { Sound, InUse, NeedsAttention } kind = Sound;
  std::string text;  // what is wrong, or who uses the file
};

std::string rebuildHint(const FileLayout& layout) {
  return " (run `quarvadm rebuild " + std::string(layout.name) + "`)";
}

// The record after a removed range, when it is the one the program wrote
// into a log that fell short of its anchor: what it says.
std::string restartAfter(DataFile& f, const RecordFile::SealBreak& removed) {
  if (f.layout().name != "LOG") return {};
  if (!f.file.GET(removed.last + 1)) return {};
  const std::string said = LOG.MENUCHOICE.str();
  if (said == kLogMadeAgain)
    return "record " + std::to_string(removed.last + 1) + " says the program made LOG.DAT again";
  if (said == kLogCutShort)
    return "record " + std::to_string(removed.last + 1) +
           " says the program found LOG.DAT cut short";
  return {};
}

// The records of a sealed file (the access log) whose seals do not hold,
// by their numbers in the order they were added, and what its anchor in
// the user file says of it; empty when all hold.
std::string sealProblem(DataFile& f) {
  RecordFile::SealCheck check = f.file.checkSeals();
  if (ERRORCODE() != 0) return "its seals cannot be read: " + ERROR();
  const std::string keeper(USER.layout().diskName);
  std::vector<std::string> told;
  if (check.anchorError != 0)
    told.push_back("the anchor of its seal cannot be read from " + keeper + ": " +
                   errorText(check.anchorError));
  if (!check.anchor.holds) told.push_back("the anchor of its seal in " + keeper + " does not hold");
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
  if (!text.empty()) told.push_back("its records were changed by another tool: " + text);
  if (check.anchor.holds && check.anchor.last > check.newest)
    told.push_back((check.newest == 0 ? "it holds no record"
                                      : "it ends at record " + std::to_string(check.newest)) +
                   ", but " + keeper + " holds its seal to record " +
                   std::to_string(check.anchor.last));
  for (const RecordFile::SealBreak& b : check.breaks)
    if (b.kind == RecordFile::SealBreak::Removed)
      if (std::string restart = restartAfter(f, b); !restart.empty()) told.push_back(restart);
  std::string all;
  for (const std::string& t : told) all += (all.empty() ? "" : "; ") + t;
  return all;
}

// A sealed file that is missing while the user file holds the anchor of
// its seal: the log was deleted.
std::string missingSealedFile(DataFile& f) {
  RecordFile::SealAnchor anchor = f.file.sealAnchor();
  if (ERRORCODE() != 0 || anchor.last == 0) return {};
  return "it is missing, but " + std::string(USER.layout().diskName) +
         " holds the seal of its records " + std::to_string(anchor.from) + " to " +
         std::to_string(anchor.last);
}

// The sentence for settings of another directory, as the file's problem.
std::string wrongSettings(const DataFile& f) {
  std::string sentence = wrongSettingsSentence(f.layout(), settings());
  sentence.pop_back();  // the caller ends it
  return sentence;
}

Outcome checkOne(DataFile& f) {
  const FileLayout& layout = f.layout();
  const std::string disk(layout.diskName);
  // Shared, so that programs may go on working meanwhile; the check reads
  // one snapshot of the file. A program that has it to itself keeps it out.
  // The outcome is told by the error code below, one failure at a time.
  (void)f.file.SHARE();
  // In a folder that may not be written, access is denied to everyone.
  if (ERRORCODE() == err::AccessDenied && ::access(".", W_OK) == 0) {
    std::string who = processesUsing(f);
    return {Outcome::InUse, "in use by " + (who.empty() ? "another program" : who)};
  }
  if (ERRORCODE() == err::KeyMustBeRebuilt)
    return {Outcome::NeedsAttention, "its keys must be rebuilt" + rebuildHint(layout)};
  if (ERRORCODE() == err::InvalidAccessCode && keysFitNoOtherFile(f.file))
    return {Outcome::NeedsAttention, wrongSettings(f)};
  if (ERRORCODE() != 0) return {Outcome::NeedsAttention, "cannot be opened: " + ERROR()};

  const long records = f.file.RECORDS();
  int code = 0;
  {
    Progress progress("Checking " + disk);
    progress.during("reading and comparing", records,
                    [&](const ProgressHook& hook) { code = f.file.verifyKeys(hook).code(); });
  }
  // A broken seal is not mended by a rebuild: it is reported alone.
  std::string broken = code == 0 && layout.sealed ? sealProblem(f) : std::string();
  f.file.CLOSE();
  if (!broken.empty()) return {Outcome::NeedsAttention, broken};
  if (code == err::KeyMustBeRebuilt)
    return {Outcome::NeedsAttention,
            "its keys are out of step with its records" + rebuildHint(layout)};
  if (code != 0) return {Outcome::NeedsAttention, "its records are damaged: " + errorText(code)};
  std::printf("%-13s %ld record%s, %zu key%s in step\n", disk.c_str(), records,
              records == 1 ? "" : "s", layout.keys.size(), layout.keys.size() == 1 ? "" : "s");
  return {};
}

}  // namespace

void checkFiles() {
  loadOwnerPasswords();
  std::vector<std::string> faults, busy;
  int present = 0;
  for (auto& f : dataFiles()) {
    if (!fileExists(f)) {
      std::string missing = f.layout().sealed ? missingSealedFile(f) : std::string();
      if (missing.empty()) continue;
      const std::string disk(f.layout().diskName);
      std::printf("%-13s %s\n", disk.c_str(), missing.c_str());
      faults.push_back(disk + ": " + missing);
      continue;
    }
    ++present;
    Outcome outcome = checkOne(f);
    if (outcome.kind == Outcome::Sound) continue;
    const std::string disk(f.layout().diskName);
    std::printf("%-13s %s\n", disk.c_str(), outcome.text.c_str());
    (outcome.kind == Outcome::InUse ? busy : faults).push_back(disk + ": " + outcome.text);
  }
  if (present == 0) throw ToolError("There are no data files in this directory.");
  if (faults.size() == 1) throw ToolError(faults.front() + ".");
  if (faults.size() > 1)
    throw ToolError(withCommas(static_cast<long long>(faults.size())) +
                    " files need attention, first " + faults.front() + ".");
  if (!busy.empty())
    throw ToolError(
        busy.front() +
        (busy.size() > 1
             ? " (and " + counted(static_cast<long long>(busy.size() - 1), "more file") + " in use)"
             : std::string()) +
        ", so it was not checked; check again when the program has ended.");
}

void rebuildFile(const std::string& name) {
  DataFile& f = fileNamed(name);
  if (!fileExists(f)) throw ToolError("There is no " + std::string(f.layout().diskName) + " here.");
  loadOwnerPasswords();
  {
    Progress progress("Rebuilding " + std::string(f.layout().diskName));
    progress.during("making the keys", 0, [&](const ProgressHook& hook) {
      (void)f.file.BUILD(hook);  // the error code is looked at below, one failure at a time
    });
  }
  if (ERRORCODE() == err::AccessDenied) {
    std::string who = processesUsing(f);
    throw ToolError(std::string(f.layout().diskName) + " is in use by " +
                    (who.empty() ? "another program" : who) + "; rebuild it when it is free.");
  }
  check(f, "BUILD");
  long records = f.file.RECORDS();
  f.file.CLOSE();
  std::printf("Rebuilt the keys of %s (%s).\n", std::string(f.layout().diskName).c_str(),
              counted(records, "record").c_str());
}

}  // namespace quarv::adm
