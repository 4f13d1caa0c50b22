// Entry: a variable the user types into.
#include "services/screen/fields/line_field.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

// Typing changes only the line, not the variable; that happens when complete() accepts the text,
// on Enter, Tab or Down or in a completion pass. Leaving with Up, Shift-Tab or Esc takes nothing
// here.
class EntryField : public LineField {
 public:
  explicit EntryField(const Entry& e) : e_(e) {}

  void arrive(Surface& s) override { beginVisit(s); }
  void placeCursor(Surface& s) override { cursorInText(s); }

  Outcome key(Surface& s, int k) override {
    switch (k) {
      case key::Enter:
      case key::Tab:
      case key::Down:
        // A refused text stays on the line as typed, so the user can correct it.
        if (complete(s, e_.left, e_.required)) return Outcome::Complete;
        beep();
        return Outcome::Wait;
      case key::Up:
      case key::ShiftTab:
        return Outcome::Back;
      case key::Esc:
        // Esc works in two steps: the first puts back a changed text and stays, and with nothing
        // to put back it leaves the field.
        return restore(s) ? Outcome::Wait : Outcome::Back;
      default:
        edit(s, k, e_.caps, true);  // the first character replaces the text
        return Outcome::Wait;
    }
  }

  bool passStep(Surface& s) override { return complete(s, e_.left, e_.required); }
  int spotAt(const Surface&, int row, int col) const override { return columnAt(row, col); }
  bool point(Surface& s, int column) override {
    // A click counts as a move, so the next character goes into the text instead of replacing it.
    cursorTo(s, column);
    return false;
  }

 private:
  At cell() const override { return {e_.row, e_.col, format().width}; }
  Var var() const override { return e_.var; }
  Format format() const override { return fieldFormat(e_.format, e_.var); }
  int attr() const override { return e_.attr; }
  bool masked() const override { return e_.masked; }

  const Entry& e_;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const Entry& e) { return std::make_unique<EntryField>(e); }

}  // namespace quarv
