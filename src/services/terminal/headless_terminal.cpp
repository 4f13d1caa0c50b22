/*
 * Plays a scripted user and keeps what the program shows. Keys, pauses and mouse reports share one
 * queue of integers, so they are met in the order they were added. readKey() takes steps from its
 * front and takeStep() turns each into an answer, while present() stores the frame that row() and
 * text() read back.
 */
#include "services/terminal/headless_terminal.h"

#include <algorithm>

namespace quarv {

HeadlessTerminal::HeadlessTerminal() {
  for (auto& line : frame_) line.fill(Cell{});
}

HeadlessTerminal& HeadlessTerminal::keys(std::initializer_list<int> codes) {
  script_.insert(script_.end(), codes.begin(), codes.end());
  return *this;
}

HeadlessTerminal& HeadlessTerminal::keys(const std::vector<int>& codes) {
  script_.insert(script_.end(), codes.begin(), codes.end());
  return *this;
}

HeadlessTerminal& HeadlessTerminal::type(std::string_view text) {
  // Read as unsigned, bytes from 128 up stay positive and cannot be mistaken for the negative
  // pause and mouse markers.
  for (unsigned char c : text) {
    if (c < 32) throw std::invalid_argument("headless terminal: not a character key");
    script_.push_back(c);
  }
  return *this;
}

HeadlessTerminal& HeadlessTerminal::idle() {
  script_.push_back(kPause);
  return *this;
}

std::size_t HeadlessTerminal::keysLeft() const {
  return static_cast<std::size_t>(
      std::count_if(script_.begin(), script_.end(), [](int k) { return k != kPause; }));
}

void HeadlessTerminal::present(const Frame& frame, const Cursor& cursor) {
  frame_ = frame;
  cursor_ = cursor;
  ++presents_;
  if (record_) history_.push_back(frame);
}

HeadlessTerminal& HeadlessTerminal::mouse(const MouseReport& report) {
  mice_.push_back(report);
  // The step carries the report's index: the first is -2, the second -3. Reports stay in mice_
  // after being read, so later indexes hold.
  script_.push_back(kFirstMouse - int(mice_.size() - 1));
  return *this;
}

// A key as it is, a pause as 0, a mouse report to the sink and 0.
int HeadlessTerminal::takeStep(int step) {
  if (step <= kFirstMouse) {
    if (sink_) sink_->mouseReport(mice_[std::size_t(kFirstMouse - step)]);
    return 0;
  }
  return step == kPause ? 0 : step;
}

int HeadlessTerminal::readKey(int timeoutMs) {
  if (timeoutMs >= 0) {
    if (script_.empty()) return 0;
    int k = script_.front();
    script_.pop_front();
    return takeStep(k);
  }
  while (!script_.empty() && script_.front() == kPause) script_.pop_front();
  // Pauses were dropped first, so a script with nothing but pauses left also throws. A mouse
  // report still ends the wait with 0.
  if (script_.empty()) throw ScriptExhausted();
  int k = script_.front();
  script_.pop_front();
  return takeStep(k);
}

void HeadlessTerminal::beep(int hz, int hundredths) { tones_.emplace_back(hz, hundredths); }

std::string HeadlessTerminal::row(int r, int col, int width) const {
  std::string s;
  if (r < 1 || r > kRows) return s;
  // Columns off the screen are skipped, not padded: col -1 with width 5 gives columns 1 to 3.
  for (int c = std::max(col, 1); c < col + width && c <= kCols; ++c) {
    s.push_back(static_cast<char>(frame_[r - 1][c - 1].ch));
  }
  return s;
}

std::string HeadlessTerminal::row(int r) const { return row(r, 1, kCols); }

std::string HeadlessTerminal::text() const {
  std::string s;
  for (int r = 1; r <= kRows; ++r) {
    if (r > 1) s.push_back('\n');
    s += row(r);
  }
  return s;
}

}  // namespace quarv
