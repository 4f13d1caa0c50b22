// The report viewer's state and its answer to each key, apart from the
// loop around them (VIEW_, reports/view.h), so that tests and benchmarks
// can take it step by step.
//
// States: not started; showing (top line, bottom line, left column, the
// message of the last action); asking for the search text (during Ctrl-S
// or Ctrl-N); ended (after Esc or Ctrl-Esc: the report and the index are
// closed, the cache freed, the screen closed). A step that reads far
// (Ctrl-PgDn, a search) stops when Esc or Ctrl-Esc is typed meanwhile; the
// viewer then shows what was read so far with "*** Stopped ***".
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "reports/view_cache.h"
#include "reports/view_lines.h"
#include "services/screen/open_screen.h"
#include "services/values/fields.h"

namespace quarv::view {

class Viewer {
 public:
  Viewer();
  ~Viewer();

  // Opens the report, makes the index and the cache, opens the screen and
  // draws the first page; false (nothing shown) when the report cannot be
  // opened.
  bool start(std::string_view fileName, int maxSlots = kMaxSlots);
  // The same for a report this program has open (read through its own
  // copy of the descriptor).
  bool start(int fd, int maxSlots = kMaxSlots);
  // The message, rows and columns fields as they stand now.
  void showStatus();
  // Acts on one key; false when the key ends the viewer.
  bool act(int key);
  // Closes everything; the screen goes.
  void end();

  LineNo top() const { return top_; }
  LineNo bottom() const { return bottom_; }
  int leftColumn() const { return left_; }
  const ReportLines& lines() const { return lines_; }
  const LineCache& cache() const { return cache_; }

 private:
  // One key: its step (nullptr: the key ends the viewer) and its line in
  // the help window (row 0: not listed there).
  struct HelpLine {
    int row = 0;
    const char* key = "";
    bool ctrl = false;  // shown as "^" before the key
    char arrow = 0;     // shown in brackets after it; 0: none
    const char* text = "";
  };
  struct KeyAction {
    int code;
    void (Viewer::*step)();
    HelpLine help;
  };
  static const KeyAction kKeys[];
  static const Screen& helpWindow();

  bool begin(int maxSlots);
  bool stopKeyTyped();
  void drawPage();
  void drawLine(int row, const LineText& text);
  void up();
  void down();
  void pageUp();
  void pageDown();
  void toTop();
  void toBottom();
  void toLeftSide();
  void toEnd();
  void right();
  void left();
  void searchAsked();          // Ctrl-S: a text asked for, then searched
  void searchAgain();          // Ctrl-N: the text of the last search, or asked for
  LineNo lastPageTop() const;  // the top of a full last page of the lines known
  bool askSearchText();
  void search();
  void help();
  void showNow(std::string_view message);  // in the message field, not kept

  ReportLines lines_;
  LineCache cache_{lines_};
  std::unique_ptr<OpenScreen> screen_;
  LineNo top_ = 1, bottom_ = 0;
  int left_ = 1;
  LineNo lastFound_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point stepStart_;  // of the key being acted on
};

}  // namespace quarv::view
