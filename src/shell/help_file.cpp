/*
 * Builds an ordered list of folders and returns the first path in them that is a regular file. The
 * one-argument findHelpFile supplies the current directory and the running executable's folder, so
 * the order is decided in helpFileFolders alone.
 */
#include "shell/help_file.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace quarv {

namespace {

#ifndef QUARV_SHARE_DIR
#define QUARV_SHARE_DIR "/usr/share/quarvin"
#endif

std::string programFolder() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the string is cut by the returned length. On failure
  // the empty result makes helpFileFolders skip both folders derived from it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(buf, static_cast<std::size_t>(n)))
      .parent_path()
      .string();
}

}  // namespace

std::vector<std::string> helpFileFolders(const std::string& dataDir,
                                         const std::string& programDir) {
  std::vector<std::string> folders = {dataDir};
  if (!programDir.empty()) {
    folders.push_back(programDir);
    // A program in /opt/q/bin gives /opt/q/share/quarvin.
    folders.push_back(
        (std::filesystem::path(programDir).parent_path() / "share" / "quarvin").string());
  }
  folders.push_back(QUARV_SHARE_DIR);
  return folders;
}

std::string findHelpFile(std::string_view name, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    std::filesystem::path p = std::filesystem::path(folder) / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return std::string(name);
}

std::string findHelpFile(std::string_view name) {
  std::error_code ec;
  std::string here = std::filesystem::current_path(ec).string();
  return findHelpFile(name, helpFileFolders(here, programFolder()));
}

}  // namespace quarv
