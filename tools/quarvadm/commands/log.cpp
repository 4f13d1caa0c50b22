// log: the access log for people, in the order of LOG:DATEKEY (date,
// time, user), as a table or as counts per user.
#include "data/log.h"

#include <cstdio>
#include <map>
#include <string>

#include "commands.h"
#include "formats/cp437.h"
#include "formats/csv_values.h"
#include "services/values/text.h"
#include "support/progress.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

long dateOption(const std::string& text, const char* option) {
  if (text.empty()) return 0;
  long date = fromIsoDate(text);
  if (date == 0) throw ToolError(std::string(option) + " takes a date as YYYY-MM-DD.");
  return date;
}

// The counts of one user over the range.
struct Counts {
  long signOns = 0, denied = 0, opened = 0, added = 0, changed = 0, deleted = 0;
};

// What a record counts as: a sign-on (the right password, or a hand-over),
// a denial, entering a menu, list, form or report, or a form opened for a
// record action (to add, change or delete: the log holds no outcomes).
void count(Counts& c) {
  const std::string act = clip(LOG.ACT.view());
  if (LOG.DENIED.view() == "DENIED") {
    ++c.denied;
  } else if (act == "LogON") {
    if (clip(LOG.MENUCHOICE.view()) == "(User Password)") ++c.signOns;
  } else if (act == "Transf") {
    ++c.signOns;
  } else if (act.empty()) {
    ++c.opened;
  } else if (act == "Add") {
    ++c.added;
  } else if (act == "Update") {
    ++c.changed;
  } else if (act == "Delete") {
    ++c.deleted;
  }
}

std::string cell(std::string_view cp437, std::size_t width) {
  std::string text = clip(cp437);
  std::string out = toUtf8(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
  return out;
}

}  // namespace

void showLog(const LogQuery& q) {
  const long since = dateOption(q.since, "--since");
  const long until = dateOption(q.until, "--until");
  if (since && until && since > until) throw ToolError("--since is after --until.");
  const std::string user = upper(q.user);

  loadOwnerPasswords();
  DataFile& f = fileNamed("LOG");
  openFile(f, IfMissing::Fail, Access::Read);
  Progress progress("Reading " + std::string(f.layout().diskName), f.file.RECORDS());
  f.file.clearBuffer();
  LOG.ACCESSDATE = static_cast<std::int32_t>(since);
  check(f, "SET", f.file.SET(LOGFILE.DATEKEY, keyValue));

  std::map<std::string, Counts> perUser;
  std::string table;
  if (!q.summary)
    table =
        "Date        Time      User        Program   Procedure                       "
        "Action  Denied  Level\n";
  while (!endOfFile(f)) {
    check(f, "NEXT", f.file.NEXT());
    progress.step();
    if (until && LOG.ACCESSDATE > until) break;
    if (!user.empty() && upper(clip(LOG.USERID.view())) != user) continue;
    const bool denied = LOG.DENIED.view() == "DENIED";
    if (q.denied && !denied) continue;
    if (q.summary) {
      count(perUser[upper(clip(LOG.USERID.view()))]);
      continue;
    }
    const long date = LOG.ACCESSDATE, time = LOG.ACCESSTIME;
    std::string line = cell(date ? isoDate(date) : "", 10) + "  ";
    std::string clock = time ? isoTime(time).substr(0, 8) : "";
    line += clock + std::string(8 - clock.size(), ' ') + "  ";
    line += cell(LOG.USERID.view(), 10) + "  " + cell(LOG.PROGRAMID.view(), 8) + "  " +
            cell(LOG.MENUCHOICE.view(), 30) + "  " + cell(LOG.ACT.view(), 6) + "  " +
            cell(LOG.DENIED.view(), 6) + "  ";
    if (LOG.DENIEDLEVEL) line += std::to_string(LOG.DENIEDLEVEL);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    table += line + "\n";
    if (table.size() > (1 << 20)) {
      std::fputs(table.c_str(), stdout);
      table.clear();
    }
  }
  f.file.CLOSE();
  progress.wipe();

  if (!q.summary) {
    std::fputs(table.c_str(), stdout);
    return;
  }
  // A form logs its opening for an action, not whether the record was
  // then saved: the last three columns count forms opened.
  std::printf("User        Sign-ons  Denied  Entries  Add-forms  Change-forms  Delete-forms\n");
  Counts all;
  for (auto& [id, c] : perUser) {
    std::printf("%s  %8ld  %6ld  %7ld  %9ld  %12ld  %12ld\n", cell(id, 10).c_str(), c.signOns,
                c.denied, c.opened, c.added, c.changed, c.deleted);
    all.signOns += c.signOns;
    all.denied += c.denied;
    all.opened += c.opened;
    all.added += c.added;
    all.changed += c.changed;
    all.deleted += c.deleted;
  }
  std::printf("%-10s  %8ld  %6ld  %7ld  %9ld  %12ld  %12ld\n", "(all)", all.signOns, all.denied,
              all.opened, all.added, all.changed, all.deleted);
}

}  // namespace quarv::adm
