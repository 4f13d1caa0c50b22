// What the end-to-end tests of the program share: the running program's
// screen read by cells, the access log as quarvadm exports it.
#pragma once

#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/installation.h"
#include "e2e/pty_session.h"

namespace quarv::testing {

inline constexpr const char* kSignOnTitle = "MARROWGATE APPLICATION SECURITY CONTROL";
inline constexpr const char* kProductLine = "QUARVIN-SINGLE USER/LAPTOP";

// Keys as a terminal sends them.
inline constexpr const char* kEnter = "\r";
inline constexpr const char* kEsc = "\x1b";
inline constexpr const char* kLeft = "\x1b[D";
inline constexpr const char* kRight = "\x1b[C";
inline constexpr const char* kDown = "\x1b[B";
inline constexpr const char* kF2 = "\x1bOQ";

inline PtyOptions in(const Installation& inst, std::vector<std::string> env = {}) {
  std::vector<std::string> all = inst.env();
  all.insert(all.end(), env.begin(), env.end());
  return {.cwd = inst.dir().string(), .env = all};
}

inline int exitCode(const std::optional<int>& status) {
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// n cells of a row from a column, as UTF-8.
inline std::string cells(PtySession& s, int row, int col, int n) {
  std::string out;
  for (int c = col; c < col + n; ++c) VtermScreen::appendUtf8(out, s.screen().glyph(row, c));
  return out;
}

// Wait until the cells show the text (a frame may arrive in pieces).
inline bool waitForCells(PtySession& s, int row, int col, const std::string& text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) n += (text[i] & 0xC0) != 0x80;
  return s.waitFor([&] { return cells(s, row, col, n) == text; });
}

// The main menu bar, whole: its last item is drawn.
inline bool waitForMainMenu(PtySession& s) {
  return waitForCells(s, 2, 5, kProductLine) && waitForCells(s, 6, 70, "Quit-Exit");
}

inline bool shows(PtySession& s, std::string_view text) {
  return s.text().find(text) != std::string::npos;
}

// Wait until the text is gone from the screen.
inline bool waitGone(PtySession& s, std::string_view text) {
  return s.waitFor([&] { return !shows(s, text); });
}

// The access log in record order, each record as
// "USERID|ACT|DENIED|MENUCHOICE|DENIEDLEVEL".
inline std::vector<std::string> accessLog(const Installation& inst) {
  std::string csv;
  if (inst.tool({"export", "LOG"}, "", &csv) != 0) return {"export failed"};
  std::vector<std::string> out;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::string field;
    std::istringstream parts(line);
    while (std::getline(parts, field, ',')) f.push_back(field);
    while (f.size() < 8) f.emplace_back();
    out.push_back(f[0] + "|" + f[1] + "|" + f[2] + "|" + f[6] + "|" + f[7]);
  }
  return out;
}

}  // namespace quarv::testing
