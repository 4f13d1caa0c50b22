// The commands of quarvadm. Each works on the files of the current
// directory, writes its results to standard output and throws ToolError
// with one sentence when it fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quarv::adm {

// force: write the settings even where data files are (made with others).
void initSettings(bool force);

void userAdd(const std::string& id, int level);
void userList();
void userLevel(const std::string& id, int level);
void userPassword(const std::string& id);
void userRemove(const std::string& id);

void handover(const std::string& id, int level, std::optional<long> ttl);

void exportFile(const std::string& name, const std::string& key);
void importFile(const std::string& name);
// vCard 4.0 cards of ADDRESS or DIRECT, and cards of 2.1, 3.0 or 4.0 read
// into them (truncate: texts too long for their fields are cut and listed).
void exportVcards(const std::string& name, const std::string& key);
void importVcards(const std::string& name, bool truncate);

// from: first date of APPTS and LOG records, "YYYY-MM-DD"; empty: 2026-01-01.
void seedFile(const std::string& name, long count, std::uint64_t seed, const std::string& from);

// log: the access log, filtered; dates "YYYY-MM-DD", empty for no limit.
struct LogQuery {
  std::string user, since, until;
  bool denied = false, summary = false;
};
void showLog(const LogQuery& query);

void checkFiles();
void rebuildFile(const std::string& name);

}  // namespace quarv::adm
