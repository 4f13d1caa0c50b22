// An open screen and ACCEPT: the header a screen procedure includes (it
// brings console.h for drawing, keyboard.h for keys, screen.h for the
// declaration); dialogs.h adds help and the stop dialogue.
//
// Opening a screen structure (screen.h) places it (placement.h),
// remembers the cells it covers, fills its area with blanks in its
// attribute and draws its items in order, and makes its attribute the
// drawing colours; closing it (the destructor) puts back the cells, the
// drawing colours and the cursor. The screen opened last is the current
// screen of the drawing functions of console.h. A procedure keeps its
// OpenScreen for as long as it runs:
//
//   void OPERATORMNU() {
//     OpenScreen scr(kOperatorMenu);
//     hideCursor();
//     for (;;) {
//       clearAlerts();
//       alert(key::CtrlEnter), alert(key::CtrlEsc), alert(key::Tab), alert(key::ShiftTab);
//       scr.accept();
//       if (lastKey() == key::CtrlEsc) return;
//       ...
//       switch (scr.field()) {
//         case 1: if (lastKey() == key::Esc) return; break;
//         case 2: scr.select(lastKey() == key::Esc ? 1 : 3); break;
//         case 3: runItem(scr.choice()); break;
//       }
//     }
//   }
//
// ACCEPT lets the field selected for input take keys until it completes or
// an alerted key (keyboard.h) is pressed, then returns; field() is then the
// field where input ended, lastKey() the key that ended it.
//
//   - Completing a field (Enter, Tab and Down in an entry field, and as told
//     below) takes its screen content into its variable and moves input on:
//     the next ACCEPT takes input at the following field. After the last
//     field has completed, the next ACCEPT takes input at that same field.
//   - An alerted key ends ACCEPT at once, in the middle of typing too; the
//     screen keeps what was typed but the variable does not get it (take()
//     does that). The next ACCEPT goes on in the same field. In a menu field
//     an alerted key first chooses the bar's item, as Enter would.
//   - A pass-through field completes at once in the direction of travel:
//     ACCEPT returns there with the last key as it was, and the next ACCEPT
//     goes on in that direction: forward to the next field, or, when it was
//     reached going back, on back to the field before it (select a field to
//     go elsewhere). At field 1 the way back turns forward.
//   - Moving back (Esc in a field not edited during this visit, Up and
//     Shift-Tab in an entry field, Esc in a choice, list or grid field ...)
//     goes to the nearest field before this one that has taken input since
//     the screen was opened, passing over the others. Arriving at field 1
//     (also when no field before has taken input) or at a pass-through
//     field, ACCEPT ends there with that key as the last key; arriving at
//     any other field, input goes on there.
//   - Esc in an entry field, text box or repeated field whose text was
//     edited during this visit first puts back the text it had when input
//     arrived there; input stays.
//   - select(n) chooses the field that takes input next; select() starts a
//     completion pass: the last key becomes 0 and every ACCEPT completes the
//     selected field and then the following ones, one per ACCEPT, without
//     waiting for keys, until the last field has completed; it stops (and
//     input waits) at a required field whose value is blank or zero and at
//     a field whose text its format cannot read, with a beep, and at a
//     keystroke field. select(n) during a pass
//     moves the pass to field n.
//   - changed() tells whether the field's content changed by typing in the
//     last ACCEPT (a completed pause field counts as changed).
//   - ACCEPT that goes round more than Keyboard::kMaxAcceptsWithoutKey
//     times without a key being waited for or looked at in between throws
//     AcceptLoop: the procedure loops on fields that never wait, and would
//     spin for ever (a test fails at once instead).
//   - F1 (when not alerted) shows the help topic of the screen from the help
//     file (dialogs.h), waits for a key and goes on; nothing without a topic.
//   - Pointing (keyboard.h: the mouse's point-and-click). A click at a cell
//     of this screen finds what is there (hit()): a menu item, a list row
//     or grid cell that shows something, a choice text that is not blank,
//     a pause text, a place in an entry field, a repeated cell or a text
//     box. At the field that has input it puts the bar or the cursor
//     there; at a bar, a choice or a pause it then acts as the keyboard's
//     click key (Enter) does there, in a field that takes typing it only
//     places the cursor. At a field further on, the field that has input
//     completes and a completion pass goes on up to the field pointed at,
//     one field per ACCEPT as select() does, and the click acts there; a
//     field that refuses to complete keeps input (with its beep), and a
//     procedure that selects a field past the one pointed at ends the pass
//     there. At a field before, one that has taken input since the screen
//     was opened, input goes back to it as a move back does (the field
//     left is not taken). A click at anything else does nothing. The wheel
//     gives Up and Down in a list field and PgUp and PgDn in a grid field,
//     nothing elsewhere.
//
// Keys of the fields (codes of services/values/keys.h; characters are code
// page 437 bytes 32 .. 255):
//
//   Entry     characters type (insert or overwrite, keyboard.h; capitals
//             when `caps`); Left, Right, Home, End, Ctrl-Left, Ctrl-Right
//             move; Backspace, Del delete; Ins toggles insert; Ctrl-End
//             clears to the end. The first character typed in a visit,
//             before any key that edits or moves (Home, End, Left, Right
//             ...), replaces the whole content. Enter, Tab, Down complete: leading blanks go
//             when `left`; text that the format cannot read, or a blank or
//             zero value when `required`, beeps and stays. Up, Shift-Tab move
//             back without taking; Esc restores, else moves back.
//   Pause     Esc, Up move back; F1 helps; any other key completes.
//   Choice    the field shows the highlighted text, the cursor stands on it
//             in its place beside the field. Tab, Right and Shift-Tab,
//             Left: next and previous text (wrapping); Down, Up: the nearest
//             text below or above (none below: completes; none above: moves
//             back); Home, End: first, last; a character: the next text that
//             begins with it (in capitals; none: beep); Enter completes,
//             storing the highlighted text; Esc moves back.
//   TextBox   typing and editing as in an entry field, within the row (a
//             character typed in the last column moves the cursor on to the
//             next row; a word that typing makes reach the last column moves
//             to the start of the next row when the row has a blank before
//             it and the next row room for it; a full row refuses typing with
//             a beep); the first character typed does not replace the box's
//             text; Left and Right wrap between rows; Home, End: the
//             row's start and end; Ctrl-Home, Ctrl-End: the first and the
//             last row; PgUp, PgDn: the top and bottom row, same column;
//             the memo holds the rows one after another, rows * cols
//             characters; Enter goes to column 1 of the next
//             row; Up, Down move a row (Up on the top row beeps); on the last
//             row Enter or Down with the cursor in column 1 completes (storing
//             the text into the memo), elsewhere on that row Enter goes to
//             column 1 and Down beeps and does the same; Tab completes;
//             Shift-Tab moves back; Esc restores, else moves back. With
//             `overwrite` typing overwrites while the box has input (Ins
//             still toggles it) and the mode before comes back afterwards.
//   List      on entry a bar row of 0 or above count becomes 1 and a blank
//             row moves to the first non-blank one; all rows blank: ACCEPT
//             ends at once without reading a key. Up, Down move the bar over
//             rows that are blank on screen; Up on row 1 and Down on the last
//             row (after Down through blank rows the bar row is count) end
//             with that key; Home: row 1, End: the last non-blank row; Enter,
//             Backspace, PgUp, PgDn, Ins, Del, Ctrl-PgUp, Ctrl-PgDn and every
//             character end with that key; Esc moves back; others are ignored.
//   Grid      Up, Down within the column, Left, Right along the row, wrapping;
//             Tab, Shift-Tab to the next and previous number, wrapping; Home:
//             1, End: the last; cells that show nothing are passed over in
//             the direction of travel; Enter, Backspace, PgUp, PgDn, Ins, Del,
//             Ctrl-PgUp, Ctrl-PgDn end with that key; Esc moves back.
//   Repeat    an entry field at the cell of the index (clamped into 1 ..
//             count on entry): Enter, Down complete the cell (taking it into
//             the element) and move the index on by one (not past count);
//             Up moves the index back by one without taking (at cell 1: moves
//             back a field); PgDn, PgUp move it by a column; Esc restores,
//             else moves back. The first character typed in a cell replaces
//             its content only in a number, date or time field. show() and
//             take() work on the current cell.
//   Menu      the bar starts on the item whose text is the choice variable
//             (else where it was, at first the first item). Up, Down: the
//             item above or below in the same column (none below: chooses;
//             none above: moves back with Up); Left, Right: the item to the
//             left or right in the same row, wrapping; Home, End; Tab,
//             Shift-Tab: the next and previous item, wrapping; a character:
//             the next item (after the bar's, wrapping) beginning with it,
//             any case, chosen at once when `chooseOnLetter` (none: beep);
//             Enter chooses (choice() = its number, the choice variable its
//             text) and completes; Esc: choice() = 0, moves back.
//   Keystroke takes any one key but Esc, adds 1 to its index and ends with
//             that key; the next ACCEPT takes the next key there. Esc moves
//             back.
//
// Show, take and erase work on fields by number (all of them without
// numbers); show() without numbers also redraws the display fields.
// Drawing a field: entry, display and repeated cells through their format,
// a masked entry as '*'s, a choice with its texts, a text box with its memo,
// a menu with its items, a pause with its text; list and grid rows are the
// procedure's to draw.
//
// Like the rest of services/screen this knows nothing of menus, browses,
// forms or records, and reaches the terminal through the Terminal
// interface only.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/screen/console.h"
#include "services/screen/screen.h"

namespace quarv {

class Field;
class Surface;
enum class Outcome;

struct AcceptLoop : std::logic_error {
  using std::logic_error::logic_error;
};

class OpenScreen : public Layer {
 public:
  explicit OpenScreen(const Screen& screen);
  ~OpenScreen() override;
  OpenScreen(const OpenScreen&) = delete;
  OpenScreen& operator=(const OpenScreen&) = delete;

  const Screen& screen() const { return def_; }
  // Where it went, in display coordinates.
  int top() const { return area_.row; }
  int left() const { return area_.col; }
  int height() const { return area_.rows; }
  int width() const { return area_.cols; }

  void accept();
  int field() const { return current_; }
  bool changed() const { return changed_; }
  void select(int field);
  void select();
  int selected() const { return next_; }
  bool completing() const { return pass_; }
  // Stop a completion pass: input waits at the selected field again.
  void endPass() { pass_ = false; }
  int fields() const { return static_cast<int>(fields_.size()); }
  // Number of the menu field's chosen item (0 after Esc).
  int choice() const;

  // A field's place in screen coordinates: row and column (a list's or a
  // grid's bar, a repeated field's current cell, a menu's bar item), rows
  // (a list's bar height, a grid cell's height, a text box's rows; else 1)
  // and columns (width).
  int row(int field) const;
  int col(int field) const;
  int rows(int field) const;
  int cols(int field) const;

  void show();
  void show(int field) { show(field, field); }
  void show(int first, int last);
  void showDisplays();
  void take() { take(1, fields()); }
  void take(int field) { take(field, field); }
  void take(int first, int last);
  void erase() { erase(1, fields()); }
  void erase(int field) { erase(field, field); }
  void erase(int first, int last);

  // Replace text i (1 ..) of a choice field and redraw it.
  void setChoiceText(int field, int index, std::string_view text);

  Rect area() const override { return area_; }
  void bars(std::vector<Bar>& out) const override;

 private:
  enum class Dir { Forward, Back };

  Field& at(int n) { return *fields_[n - 1]; }
  const Field& at(int n) const { return *fields_[n - 1]; }

  // Drawing
  void draw();
  void drawItem(const Item& item);
  void putText(int row, int col, std::string_view text, int attr);

  // ACCEPT, in steps (accept.cpp)
  void refuseSpinning();
  void passOver(int n);             // a pass-through field: completes at once
  bool passOn(int n);               // a completion pass: completes field n without a key
  void arrive(int n);               // a visit begins
  Outcome takeInput(int n);         // the one input loop: keys to the field until it says
  bool settle(int n, Outcome end);  // where input goes next; false: go on at next_
  int readKey();
  // The field at a display cell that can be chosen there (0: none), and
  // the spot in it (Field::spotAt).
  int hit(int row, int col, int& spot) const;
  // A pointer code at field n: the key it gives the field, 0 for none;
  // pointTo_ is set when it points at another field.
  int pointer(int n, int code);
  int previousVisited(int n) const;
  void markAnchor(int n);

  Screen def_;
  Rect area_;
  std::vector<Cell> saved_;
  std::uint8_t savedAttr_ = 0x07;
  Cursor savedCursor_;
  std::unique_ptr<Surface> surface_;
  std::vector<std::unique_ptr<Field>> fields_;
  int current_ = 0;
  int next_ = 1;
  Dir dir_ = Dir::Forward;
  bool pass_ = false;
  bool changed_ = false;
  // A click at another field: the field and the spot; passTo_ while the
  // completion pass towards it goes on.
  int pointTo_ = 0, pointSpot_ = 0, passTo_ = 0;
};

// Read the characters shown at a row and column of the current screen into
// a variable through a display format; false when they cannot be read.
bool readScreen(int row, int col, const Var& var, const Format& format);

}  // namespace quarv
