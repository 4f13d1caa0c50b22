// Keystroke: takes exactly one key per input, shows nothing, adds 1 to its
// index (a password typed one key at a time); Esc moves back.
#include "services/screen/field.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

class KeystrokeField : public Field {
 public:
  explicit KeystrokeField(const Keystroke& k) : k_(k) {}

  Outcome key(Surface&, int k) override {
    if (k == key::Esc) return Outcome::Back;
    k_.index.set(k_.index.number() + 1);
    return Outcome::End;
  }
  // A completion pass waits here for the key; that is no refusal.
  bool passStep(Surface&) override { return false; }
  bool refusesInPass() const override { return false; }
  Rect place(const Surface&) const override { return {k_.row, k_.col, 1, 0}; }

 private:
  const Keystroke& k_;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const Keystroke& k) { return std::make_unique<KeystrokeField>(k); }

}  // namespace quarv
