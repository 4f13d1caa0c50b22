// The field kinds of the screen engine (private to services/screen). Each
// kind of field of screen.h is one small type in fields/ that reacts to one
// key at a time and says what happened; ACCEPT (accept.cpp) owns the one
// input loop that reads the keys, the moves between fields and the
// completion pass.
//
//   Outcome   what a key did at the field
//     Wait      input stays: the next key comes here
//     Complete  the field is done: input moves on to the next field
//     Back      input moves back to the field before
//     End       ACCEPT ends with this key; input stays at the field
//
// ACCEPT asks a field, in this order: arrive() when a visit begins (input
// arrives from elsewhere), start() when an ACCEPT begins input there (an
// outcome at once, without a key: a list whose rows are all blank), then
// placeCursor() and key() for each key, alerted() when an alerted key ends
// input, and finish() when input there ends, whatever way. In a completion
// pass it asks passStep() instead. content() is what ACCEPT compares to tell
// whether typing changed the field.
//
// Adding a field kind: its declaration struct in screen.h (and in the Item
// list there), one file in fields/ with its type, and one line in the table
// below.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/screen/console.h"
#include "services/screen/screen.h"

namespace quarv {

enum class Outcome { Wait, Complete, Back, End };

// The open screen as a field sees it: its area, drawing and reading in the
// screen's own coordinates (row 1, column 1 at its top left corner), the
// cursor, and what ACCEPT reports that a field may set.
class Surface {
 public:
  Rect area;

  void put(int row, int col, std::string_view text, int attr);
  std::string cells(int row, int col, int width) const;
  // The attribute itself, or (kPainted) the one painted at that cell.
  std::uint8_t attrAt(int row, int col, int attr) const;
  bool blank(const Rect& r) const;      // every cell shows a blank
  void clear(const Rect& r, int attr);  // blanks over r in the attribute
  void cursorAt(int row, int col);      // the text cursor, shaped by the typing mode
  void hideCursor();
  void touch();  // bars moved: the display draws them anew

  int choice = 0;        // the menu field's chosen item (OpenScreen::choice)
  bool changed = false;  // a change that content() does not show
};

class Field {
 public:
  virtual ~Field() = default;

  bool visited = false;  // has taken input since the screen was opened
  bool inVisit = false;  // a visit is under way (input arrived, not left)

  // A pass-through field: no input, completes at once in the direction of
  // travel (ACCEPT handles it).
  virtual bool passThrough() const { return false; }

  virtual void arrive(Surface&) {}
  virtual Outcome start(Surface&) { return Outcome::Wait; }
  virtual void placeCursor(Surface&) {}
  virtual Outcome key(Surface& s, int k) = 0;
  virtual void alerted(Surface&) {}
  virtual void finish(Surface&) {}
  // Completion pass: complete without a key; false stops the pass here.
  virtual bool passStep(Surface&) { return true; }
  virtual bool refusesInPass() const { return true; }  // a stop is a refusal (beeps)
  virtual std::string content(const Surface&) const { return {}; }

  virtual void show(Surface&) {}
  virtual void take(Surface&) {}
  virtual void erase(Surface&) {}

  // Where the field is: row and column (a bar's, a cell's, an item's),
  // rows and columns, in the screen's coordinates.
  virtual Rect place(const Surface&) const = 0;
  // Pointing (the mouse, in the screen's coordinates): the spot of the
  // field at a cell, 0 when nothing there can be chosen (a blank row, a
  // cell without a day, a blank choice text). point() puts the bar or the
  // cursor on that spot while input is at the field; true when the click
  // then acts as its key does at the bar (a menu item, a row, a cell, a
  // choice, a pause), false when it only places the cursor (a field that
  // takes typing).
  virtual int spotAt(const Surface&, int /*row*/, int /*col*/) const { return 0; }
  virtual bool point(Surface&, int /*spot*/) { return false; }
  // The key that a turn of the wheel (up or down) gives at the field; 0:
  // the wheel does nothing here.
  virtual int wheelKey(bool /*up*/) const { return 0; }
  // The attribute of a bar the field shows now, nothing when it shows none.
  virtual std::optional<std::uint8_t> bar() const { return std::nullopt; }
  // Replace text i (1 ..) of a choice field; false for other kinds.
  virtual bool replaceText(Surface&, int, std::string_view) { return false; }
  // What a masked field held, wiped when the screen closes.
  virtual void wipe() {}
};

// The table of field kinds: one line per kind, each defined in its file in
// fields/. makeField() gives the field of an item, nullptr for an item that
// is no field (a label, a box ...).
std::unique_ptr<Field> fieldOf(const Entry&);
std::unique_ptr<Field> fieldOf(const Pass&);
std::unique_ptr<Field> fieldOf(const Pause&);
std::unique_ptr<Field> fieldOf(const Choice&);
std::unique_ptr<Field> fieldOf(const TextBox&);
std::unique_ptr<Field> fieldOf(const List&);
std::unique_ptr<Field> fieldOf(const Grid&);
std::unique_ptr<Field> fieldOf(const Repeat&);
std::unique_ptr<Field> fieldOf(const Menu&);
std::unique_ptr<Field> fieldOf(const Keystroke&);

std::unique_ptr<Field> makeField(const Item& item);

}  // namespace quarv
