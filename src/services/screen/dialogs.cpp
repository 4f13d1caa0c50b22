/*
 * Runs the help and stop windows as modal loops: each opens an OpenScreen for the length of its
 * function and reads keys straight from the keyboard, outside ACCEPT's input loop. Help text is
 * read and parsed on first need, then kept in one shared state until setHelpFile() names a file
 * again.
 */
#include "services/screen/dialogs.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "services/screen/cp437.h"
#include "services/screen/open_screen.h"
#include "services/values/keys.h"
#include "services/values/program_end.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// topics without a value means the file is still to be read. An empty list is also a result: a
// file that could not be opened is not tried again until setHelpFile() resets it.
struct HelpState {
  std::string name;
  std::optional<std::vector<HelpTopic>> topics;  // read at the first F1
};

HelpState& help() {
  static HelpState h;
  return h;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::vector<HelpTopic>& topics() {
  HelpState& h = help();
  if (!h.topics) {
    std::optional<std::string> text = readFile(h.name);
    h.topics = text ? parseHelp(*text) : std::vector<HelpTopic>{};
  }
  return *h.topics;
}

// The key of a dialogue: taken without touching the last key.
int dialogueKey() { return console().keyboard().get(); }

// Must be declared before the OpenScreen, as both dialogues do: the window is then destroyed first
// and the saved cursor is set last.
struct CursorKeeper {
  Cursor saved = console().cursor();
  CursorKeeper() { hideCursor(); }
  ~CursorKeeper() { console().setCursor(saved); }
};

}  // namespace

std::vector<HelpTopic> parseHelp(std::string_view fileText) {
  std::vector<HelpTopic> out;
  std::istringstream in{std::string(fileText)};
  std::string line;
  while (std::getline(in, line)) {
    // The file is read as binary, so a carriage return can end the line; it must go before the
    // test for a closing bracket.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == ';') continue;
    if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
      out.push_back({upper(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    // Text before the first heading belongs to no topic and is dropped.
    if (!out.empty()) out.back().lines.push_back(cp437(line));
  }
  for (HelpTopic& t : out) {
    while (!t.lines.empty() && clip(t.lines.back()).empty()) t.lines.pop_back();
  }
  return out;
}

void setHelpFile(std::string_view name) {
  help().name = std::string(name);
  help().topics.reset();
}

bool showHelp(std::string_view topic) {
  if (help().name.empty() || topic.empty()) return false;
  std::string want = upper(topic);
  const HelpTopic* found = nullptr;
  // The search goes on after a match, so of two topics with one name the later wins.
  for (const HelpTopic& t : topics()) {
    if (t.name == want) found = &t;
  }
  if (!found || found->lines.empty()) return false;

  const auto& lines = found->lines;
  constexpr int kMaxText = 21, kMaxWidth = 76;
  int widest = 6;
  for (const std::string& l : lines) widest = std::max(widest, static_cast<int>(clip(l).size()));
  // The 4 extra columns are the frame and one blank on each side, which is why text is written
  // from column 3.
  int cols = std::min(widest, kMaxWidth) + 4;
  int shown = std::min(static_cast<int>(lines.size()), kMaxText);
  int rows = shown + 2;
  Screen s{.rows = rows,
           .cols = cols,
           .row = (kRows - rows) / 2 + 1,
           .col = (kCols - cols) / 2 + 1,
           .attr = 0x30,
           .items = {Box{}, Label{.row = 1, .col = (cols - 6) / 2 + 1, .text = " Help "}}};
  CursorKeeper cursor;
  OpenScreen window(s);
  int top = 0, last = static_cast<int>(lines.size()) - shown;
  for (;;) {
    for (int i = 0; i < shown; ++i) {
      std::string text = lines[top + i];
      // Padding with blanks wipes what a longer line left there before scrolling.
      text.resize(static_cast<std::size_t>(cols - 4), ' ');
      write(i + 2, 3, text, 0x30);
    }
    int k = dialogueKey();
    if (k == key::Down && top < last) {
      ++top;
    } else if (k == key::Up && top > 0) {
      --top;
    } else if (k == key::PgDn && top < last) {
      top = std::min(top + shown, last);
    } else if (k == key::PgUp && top > 0) {
      top = std::max(top - shown, 0);
    } else {
      return true;
    }
  }
}

void stopDialogue(std::string_view text) {
  const std::string prompt = "Press Esc to quit program, Enter to continue";
  std::string message = "Program Stop  '" + std::string(text) + "'";
  int cols = std::min(static_cast<int>(std::max(message.size(), prompt.size())) + 6, kCols);
  // Only a window held at 80 columns gets here: a message over 76 characters is cut to 75 and its
  // closing quote put back.
  if (message.size() > static_cast<std::size_t>(cols - 4)) {
    message.resize(static_cast<std::size_t>(cols - 5));  // as much as fits, in its quotes
    message += "'";
  }
  Screen s{
      .rows = 7,
      .cols = cols,
      .row = 10,
      .col = (kCols - cols) / 2 + 1,
      .attr = 0x4F,
      .items = {
          Box{},
          Label{
              .row = 3, .col = (cols - static_cast<int>(message.size())) / 2 + 1, .text = message},
          Label{
              .row = 5, .col = (cols - static_cast<int>(prompt.size())) / 2 + 1, .text = prompt}}};
  CursorKeeper cursor;
  OpenScreen window(s);
  for (;;) {
    int k = dialogueKey();
    if (k == key::Esc || k == key::CtrlEsc) endProgram(0);
    if (k == key::Enter || k == key::CtrlEnter) return;
    beep();
  }
}

}  // namespace quarv
