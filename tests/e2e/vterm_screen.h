// A terminal emulator for tests: the bytes a program writes go in, the
// screen comes out as text and attributes, with what the emulator knows
// about the terminal's modes (alternate screen, cursor) and what it does
// not track itself, read from the bytes: the CSI u keyboard protocol's
// stack and xterm's modifyOtherKeys level. Header-only, so that any test
// folder can use it.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "services/values/cp437.h"

namespace quarv::testing {

class VtermScreen {
 public:
  VtermScreen(int rows, int cols) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &VtermScreen::onOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &VtermScreen::onProp;
    callbacks_.bell = &VtermScreen::onBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~VtermScreen() { vterm_free(vt_); }
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Bytes the program wrote to its terminal.
  void feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    trackKeyboardModes(bytes);
  }

  // Where the emulator's answers to queries go (the program's input).
  void onAnswer(std::function<void(std::string_view)> answer) { answer_ = std::move(answer); }

  void resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }
  int rows() const {
    int r, c;
    vterm_get_size(vt_, &r, &c);
    return r;
  }
  int cols() const {
    int r, c;
    vterm_get_size(vt_, &r, &c);
    return c;
  }

  // Rows and columns count from 1.
  char32_t glyph(int row, int col) const {
    VTermScreenCell cell = at(row, col);
    return cell.chars[0] ? char32_t(cell.chars[0]) : U' ';
  }

  std::string row(int r) const {
    std::string out;
    for (int c = 1; c <= cols(); ++c) appendUtf8(out, glyph(r, c));
    return out;
  }

  std::string text() const {
    std::string out;
    for (int r = 1; r <= rows(); ++r) out += row(r) + "\n";
    return out;
  }

  // Colours as palette indexes, -1 for the terminal's default colour.
  struct Look {
    int fg = -1, bg = -1;
    bool bold = false, blink = false, reverse = false;
  };
  Look look(int row, int col) const {
    VTermScreenCell cell = at(row, col);
    Look l;
    l.fg = colourIndex(cell.fg, true);
    l.bg = colourIndex(cell.bg, false);
    l.bold = cell.attrs.bold;
    l.blink = cell.attrs.blink;
    l.reverse = cell.attrs.reverse;
    return l;
  }

  // 1-based cursor position.
  int cursorRow() const { return cursor().row + 1; }
  int cursorCol() const { return cursor().col + 1; }

  bool altScreen() const { return altScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  int bells() const { return bells_; }
  int keyboardPushes() const { return keyboardPushes_; }  // CSI > n u less CSI < u
  int modifyOtherKeys() const { return modifyOtherKeys_; }
  int mouseMode() const { return mouseMode_; }  // VTERM_PROP_MOUSE_*: 0 none

  static void appendUtf8(std::string& out, char32_t c) { quarv::appendUtf8(out, c); }

 private:
  VTermScreenCell at(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return cell;
  }
  VTermPos cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  static int colourIndex(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
  }

  static void onOutput(const char* s, size_t len, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (self->answer_) self->answer_(std::string_view(s, len));
  }
  static int onProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = val->number;
    if (prop == VTERM_PROP_MOUSE) self->mouseMode_ = val->number;
    return 1;
  }
  static int onBell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  }
  // CSI > flags u pushes on the keyboard protocol's stack, CSI < n u pops
  // n entries; CSI > 4 ; level m sets modifyOtherKeys (no level: 0).
  void trackKeyboardModes(std::string_view bytes) {
    pending_.append(bytes);
    std::size_t i = 0;
    for (;;) {
      std::size_t esc = pending_.find("\x1b[", i);
      if (esc == std::string::npos) {
        pending_.clear();
        return;
      }
      std::size_t end = esc + 2;
      while (end < pending_.size() && !(pending_[end] >= 0x40 && pending_[end] <= 0x7E)) ++end;
      if (end >= pending_.size()) {
        pending_.erase(0, esc);
        return;
      }
      std::string_view seq(pending_.data() + esc + 2, end - esc - 2);
      char final = pending_[end];
      if (!seq.empty()) {
        char lead = seq[0];
        std::string args(seq.substr(1));
        int first = args.empty() ? -1 : std::atoi(args.c_str());
        std::size_t semi = args.find(';');
        int second = semi == std::string::npos ? -1 : std::atoi(args.c_str() + semi + 1);
        if (final == 'u' && lead == '>') ++keyboardPushes_;
        if (final == 'u' && lead == '<') keyboardPushes_ -= first > 0 ? first : 1;
        if (final == 'm' && lead == '>' && first == 4) modifyOtherKeys_ = second > 0 ? second : 0;
      }
      i = end + 1;
    }
  }

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  std::string pending_;
  std::function<void(std::string_view)> answer_;
  bool altScreen_ = false, cursorVisible_ = true;
  int cursorShape_ = 0, bells_ = 0, keyboardPushes_ = 0, modifyOtherKeys_ = 0, mouseMode_ = 0;
};

}  // namespace quarv::testing
