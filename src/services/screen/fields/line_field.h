// What entry fields, repeated entry fields and choice fields share: a line
// of text at a cell of the screen, read and written through a display
// format, shown, taken and erased there, a visit's Esc that puts back the
// text it began with, and the editing keys of a line (also those of a text
// box row).
#pragma once

#include <string>

#include "services/screen/field.h"

namespace quarv {

class LineField : public Field {
 public:
  Rect place(const Surface&) const override {
    At c = cell();
    return {c.row, c.col, 1, c.width};
  }
  std::string content(const Surface& s) const override { return text(s); }
  void show(Surface& s) override { setText(s, formatVar(var(), format())); }
  void take(Surface& s) override;
  void erase(Surface& s) override;
  void wipe() override;

 protected:
  struct At {
    int row, col, width;
  };
  virtual At cell() const = 0;
  virtual Var var() const = 0;
  virtual Format format() const = 0;
  virtual int attr() const = 0;
  virtual bool masked() const { return false; }

  // What the field shows (a masked field: the text behind its '*'s).
  std::string text(const Surface& s) const;
  void setText(Surface& s, const std::string& text);
  // Take the text into the variable: leading blanks go when `left`; false
  // (nothing taken) for a blank or zero value when `required` and for text
  // that the format cannot read.
  bool complete(Surface& s, bool left, bool required);
  void cursorInText(Surface& s) const;
  // A visit of the line begins: Esc puts back the text it shows now.
  void beginVisit(Surface& s);
  // Esc: puts back the text the visit began with; false when the line
  // shows it still.
  bool restore(Surface& s);
  // The column (1 ..) of the line at a cell, 0 when the cell is not on it.
  int columnAt(int row, int col) const {
    At c = cell();
    return Rect{c.row, c.col, 1, c.width}.contains(row, col) ? col - c.col + 1 : 0;
  }
  // The cursor to that column, as a key that moves would put it; past the
  // end of the text, to its end.
  void cursorTo(const Surface& s, int column);
  // An editing key (editLine); the first character of a visit, before any
  // key that edits or moves, replaces the text when `firstReplaces`.
  void edit(Surface& s, int k, bool caps, bool firstReplaces);

  std::string original_;  // the text when input arrived (Esc restores it)
  std::string hidden_;    // masked: the text behind the '*'s
  int pos_ = 0;           // cursor in the text
  bool edited_ = false;   // a key has edited or moved in this visit
};

// One editing key on a line of text with the cursor at pos: characters
// (capitals when caps; insert or overwrite by the typing mode), Backspace,
// Del, Left, Right, Home, End, Ctrl-Left, Ctrl-Right, Ctrl-End, Ins. False
// for any other key. A character that finds no room beeps.
bool editLine(std::string& text, int& pos, int key, bool caps);

}  // namespace quarv
