// The real terminal: the 25 by 80 screen drawn on the user's terminal
// (the terminal library gives its description and modes; the frames are
// drawn here), and the keys read from it.
//
// The program needs at least 80 by 25 cells. In a larger terminal the
// screen is centred; when the terminal shrinks below that, a plain notice
// replaces the screen until it grows again (keys typed meanwhile are
// dropped). The terminal runs raw: Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z are
// keys. Where the terminal offers them, the CSI u keyboard protocol and
// xterm's modifyOtherKeys are switched on so that Ctrl-Enter, Ctrl-M,
// Ctrl-Esc and the like arrive as themselves.
//
// Every way out puts the terminal back as it was: a normal end (an end
// handler of services/values, and atexit), SIGTERM, SIGHUP and SIGINT
// (noted by a handler; the next readKey() or present() ends the program
// through endProgram(128 + signal)), and crashes (reset bytes written from
// the signal handler, then the signal takes its course).
//
// One real terminal can be open at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "services/terminal/terminal.h"

namespace quarv {

inline constexpr const char* kTerminalTooSmall =
    "This program needs a terminal of at least 80 x 25 characters.";

struct TerminalSize {
  int rows = 0;
  int cols = 0;
};

// The size of the terminal on fd; nullopt when fd is not a terminal.
std::optional<TerminalSize> terminalSize(int fd);

// What keeps the program from running on the terminal it was started
// in (no terminal, TERM not set or unknown, smaller than 80 by 25), as a
// text for the user; empty when nothing does.
std::string terminalProblem();

// For main, before anything is drawn: when terminalProblem() has a text,
// print it on standard error and exit with code 1.
void requireUsableTerminal();

struct RealTerminalOptions {
  int inFd = -1;     // -1: standard input and output when they are a
  int outFd = -1;    //     terminal, otherwise /dev/tty
  std::string term;  // empty: $TERM
  // Ask for the CSI u keyboard protocol and modifyOtherKeys (never on
  // terminals known to take these requests for something else).
  bool keyboardProtocols = true;
};

class RealTerminal final : public Terminal {
 public:
  // Throws std::runtime_error with a text for the user when the terminal
  // cannot be opened.
  static std::unique_ptr<RealTerminal> open(const RealTerminalOptions& options = {});
  ~RealTerminal() override;

  // Writes only the cells that changed since the last frame, with the
  // cursor and any bell that is due, in one write; a frame and cursor
  // equal to the last cost no output. During long work call it at most
  // ten times a second.
  void present(const Frame& frame, const Cursor& cursor) override;
  // Also rings bells that are due and follows resizes while it waits. A
  // read that does not wait looks at the line only when the last look was
  // kLookIntervalMs ago or more.
  int readKey(int timeoutMs) override;
  static constexpr int kLookIntervalMs = 1;
  // The terminal bell; it has no pitch. Beeps in a row ring one after the
  // other, each after the length of the one before, at most three waiting.
  void beep(int hz, int hundredths) override;

  // Draw everything again, as after a resize.
  void repaint();
  TerminalSize size() const;
  bool tooSmall() const;
  // Put the terminal back now; later calls do nothing.
  void close();
  // When set, closing leaves the last presented frame on the normal
  // screen, at the place it had (nothing when the terminal is then too
  // small or nothing was presented). Not set at first.
  void keepLastFrame(bool keep) override;
  // The description's mouse key (kmous) says that the terminal reports
  // the mouse. Reporting is switched off again on every way out, and
  // while the program is suspended.
  bool canReportMouse() const override;
  int screenTop() const override;
  int screenLeft() const override;
  void reportMouse(MouseSink* sink) override;

 private:
  struct Impl;
  explicit RealTerminal(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

inline std::unique_ptr<Terminal> openRealTerminal(const RealTerminalOptions& options = {}) {
  return RealTerminal::open(options);
}

// Put back the open real terminal, if any (what the end handler does).
void restoreRealTerminal();

}  // namespace quarv
