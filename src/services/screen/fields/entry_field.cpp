// Entry: a variable the user types into.
#include "services/screen/fields/line_field.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

class EntryField : public LineField {
 public:
  explicit EntryField(const Entry& e) : e_(e) {}

  void arrive(Surface& s) override {
    original_ = text(s);
    pos_ = 0;
    edited_ = false;
  }
  void placeCursor(Surface& s) override { cursorInText(s); }

  Outcome key(Surface& s, int k) override {
    switch (k) {
      case key::Enter:
      case key::Tab:
      case key::Down:
        if (complete(s, e_.left, e_.required)) return Outcome::Complete;
        beep();
        return Outcome::Wait;
      case key::Up:
      case key::ShiftTab:
        return Outcome::Back;
      case key::Esc:
        if (text(s) != original_) {
          setText(s, original_);
          pos_ = 0;
          return Outcome::Wait;
        }
        return Outcome::Back;
      default: {
        std::string t = text(s);
        // The first character typed in a visit, before any key that edits
        // or moves, replaces the text.
        if (!edited_ && key::isCharacter(k)) t.assign(t.size(), ' ');
        if (editLine(t, pos_, k, e_.caps)) {
          edited_ = true;
          setText(s, t);
        }
        return Outcome::Wait;
      }
    }
  }

  bool passStep(Surface& s) override { return complete(s, e_.left, e_.required); }

  void show(Surface& s) override {
    std::string t = formatVar(e_.var, format());
    if (e_.masked) {
      hidden_ = t;
      std::string stars(clip(t).size(), '*');
      stars.resize(t.size(), ' ');
      s.put(e_.row, e_.col, stars, e_.attr);
    } else {
      s.put(e_.row, e_.col, t, e_.attr);
    }
  }
  void take(Surface& s) override {
    if (e_.var.bound()) takeText(e_.var, format(), text(s));
  }
  void erase(Surface& s) override {
    int w = format().width;
    s.put(e_.row, e_.col, std::string(static_cast<std::size_t>(std::max(w, 0)), ' '), e_.attr);
    hidden_.assign(static_cast<std::size_t>(std::max(w, 0)), ' ');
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
