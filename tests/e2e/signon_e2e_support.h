// What the end-to-end tests of the program share: the running program's
// screen read by cells, the access log as quarvadm exports it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/installation.h"
#include "e2e/pty_session.h"
#include "e2e/terminal_keys.h"

namespace quarv::testing {

inline constexpr const char* kSignOnTitle = "MARROWGATE APPLICATION SECURITY CONTROL";
inline constexpr const char* kProductLine = "QUARVIN-SINGLE USER/LAPTOP";

inline PtyOptions in(const Installation& inst, std::vector<std::string> env = {}) {
  std::vector<std::string> all = inst.env();
  all.insert(all.end(), env.begin(), env.end());
  return {.cwd = inst.dir().string(), .env = all};
}

// The program with its clock started at a given time ("2026-01-15
// 10:00:00"), libfaketime loaded straight into it. Not the faketime
// wrapper: killed at a test's end, the wrapper leaves its named semaphore
// behind, and a later wrapper that gets the same process id will not start.
inline constexpr const char* kLibFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
inline PtyOptions clockFrom(const Installation& inst, const std::string& start) {
  return in(inst, {std::string("LD_PRELOAD=") + kLibFaketime, "FAKETIME=@" + start});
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

// Signs on with the user id and password typed as given and waits for
// the whole main menu bar. Call it under ASSERT_NO_FATAL_FAILURE.
inline void signOn(PtySession& s, std::string_view id = "operator",
                   std::string_view password = "SECRET") {
  ASSERT_TRUE(s.waitForText(kSignOnTitle)) << s.text();
  s.send(std::string(id) + "\r");
  ASSERT_TRUE(s.waitForText("Enter Password")) << s.text();
  s.send(std::string(password) + "\r");
  ASSERT_TRUE(s.waitForText("ENTER to continue")) << s.text();
  s.send(kEnter);
  ASSERT_TRUE(waitForMainMenu(s)) << s.text();
}

// Four misc numbers, as `quarvadm import MISCNBRS` takes them.
inline constexpr const char* kFourMiscNumbers =
    "MIS:DESCRIPTION,MIS:PHONENBR,MIS:COMMENTS\n"
    "Alarm company,555-0101,\n"
    "Bakery,555-0102,mornings\n"
    "Courier,555-0103,\n"
    "Dentist,555-0104,\n";

// From the main menu to the misc-numbers list. Call it under
// ASSERT_NO_FATAL_FAILURE.
inline void openMiscNumbers(PtySession& s) {
  s.send("m");  // "Management menu"
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  for (int i = 0; i < 5; ++i) s.send(kDown);
  s.send(kEnter);  // "Find by Misc other numbers"
  ASSERT_TRUE(s.waitForText("Enter Description:")) << s.text();
}

// The list row (7 .. 22) that shows this text, 0 when none does.
inline int listRowOf(PtySession& s, std::string_view text) {
  for (int r = 7; r <= 22; ++r)
    if (s.row(r).find(text) != std::string::npos) return r;
  return 0;
}

// Whether a list's bar (black on light grey) lies on the row that shows text.
inline bool barOn(PtySession& s, std::string_view text) {
  int row = listRowOf(s, text);
  if (row == 0) return false;
  auto look = s.screen().look(row, 5);
  return look.bg == 7 && look.fg == 0;
}

// Wait until the text is gone from the screen.
inline bool waitGone(PtySession& s, std::string_view text) {
  return s.waitFor([&] { return !shows(s, text); });
}

// How many files of the data directory have a name that begins with the
// prefix ("$T": the file of a report on its way to the screen).
inline int filesStartingWith(const Installation& inst, std::string_view prefix) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(inst.dir()))
    n += e.path().filename().string().starts_with(prefix);
  return n;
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
