// The headless terminal of the tests: a Terminal whose keys come from a
// script and whose screen is whatever frame was presented last.
//
// Script. A test lists the keys the user presses, in order:
//
//   HeadlessTerminal term;
//   term.keys({key::Down, key::Enter}).type("SMITH").keys({key::Enter});
//
// Every scripted key counts as already typed: a read without waiting
// (timeout 0 or more) takes the next scripted key at once, so a pending-key
// test sees it. idle() puts a pause into the script: a read without waiting
// that meets it takes it and answers 0 ("no key pending now"), while a read
// that waits passes over it to the next key. A read that waits when the
// script is used up throws ScriptExhausted, so a test that runs out of keys
// fails instead of hanging; a read without waiting then answers 0.
//
// Frames. present() keeps the last frame and cursor and counts the frames;
// with recordFrames(true) it keeps every frame as well. row() and text()
// read the last frame back as code page 437 text, attr() its attributes.
//
// Beeps are counted and kept as (hertz, hundredths) pairs.
//
// Mouse. With mouseCapable(true) the terminal says it reports the mouse;
// mouse(report) puts a report into the script, which a read hands to the
// sink while reporting is on (and drops otherwise), answering 0.
//
// This file is part of the terminal layer and includes nothing above it.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/terminal/terminal.h"

namespace quarv {

class HeadlessTerminal : public Terminal {
 public:
  struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("headless terminal: the key script is used up") {}
  };

  HeadlessTerminal();

  // Append keys to the script.
  HeadlessTerminal& keys(std::initializer_list<int> codes);
  HeadlessTerminal& keys(const std::vector<int>& codes);
  HeadlessTerminal& key(int code) { return keys({code}); }
  // Each byte of text as a character key (code page 437 code 32 .. 255;
  // other bytes are refused with std::invalid_argument).
  HeadlessTerminal& type(std::string_view text);
  // A pause: no key is waiting at this point of the script.
  HeadlessTerminal& idle();
  HeadlessTerminal& mouse(const MouseReport& report);
  // Keys not read yet (pauses not counted).
  std::size_t keysLeft() const;
  void clearScript() { script_.clear(); }

  void present(const Frame& frame, const Cursor& cursor) override;
  int readKey(int timeoutMs) override;
  void beep(int hz, int hundredths) override;
  bool canReportMouse() const override { return mouseCapable_; }
  void reportMouse(MouseSink* sink) override { sink_ = mouseCapable_ ? sink : nullptr; }

  void mouseCapable(bool on) { mouseCapable_ = on; }
  bool reportingMouse() const { return sink_ != nullptr; }

  // Presented frames.
  int presents() const { return presents_; }
  const Frame& frame() const { return frame_; }
  const Cursor& cursor() const { return cursor_; }
  void recordFrames(bool on) { record_ = on; }
  const std::vector<Frame>& history() const { return history_; }

  // The last frame as text: row r (1 .. 25) as 80 code page 437 bytes, or
  // part of it; text() is the 25 rows joined by '\n'.
  std::string row(int r) const;
  std::string row(int r, int col, int width) const;
  std::string text() const;
  std::uint8_t attr(int r, int c) const { return frame_[r - 1][c - 1].attr; }
  std::uint8_t ch(int r, int c) const { return frame_[r - 1][c - 1].ch; }

  int beeps() const { return static_cast<int>(tones_.size()); }
  const std::vector<std::pair<int, int>>& tones() const { return tones_; }

 private:
  static constexpr int kPause = -1;
  static constexpr int kFirstMouse = -2;  // -2 - i: mice_[i]
  int takeStep(int step);

  std::deque<int> script_;
  std::vector<MouseReport> mice_;
  bool mouseCapable_ = false;
  MouseSink* sink_ = nullptr;
  Frame frame_{};
  Cursor cursor_{};
  int presents_ = 0;
  bool record_ = false;
  std::vector<Frame> history_;
  std::vector<std::pair<int, int>> tones_;
};

}  // namespace quarv
