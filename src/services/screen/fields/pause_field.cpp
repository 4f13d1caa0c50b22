// Pause: takes no input; Esc or Up move back, any other key completes it
// and counts as a change.
#include "services/screen/field.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

class PauseField : public Field {
 public:
  explicit PauseField(const Pause& p) : p_(p) {}

  Outcome start(Surface& s) override {
    s.hideCursor();
    return Outcome::Wait;
  }
  Outcome key(Surface& s, int k) override {
    if (k == key::Esc || k == key::Up) return Outcome::Back;
    s.changed = true;
    return Outcome::Complete;
  }
  void show(Surface& s) override { s.put(p_.row, p_.col, p_.text, p_.attr); }
  void erase(Surface& s) override {
    s.put(p_.row, p_.col, std::string(p_.text.size(), ' '), p_.attr);
  }
  Rect place(const Surface&) const override {
    return {p_.row, p_.col, 1, static_cast<int>(p_.text.size())};
  }
  int spotAt(const Surface& s, int row, int col) const override {
    return place(s).contains(row, col) ? 1 : 0;
  }
  bool point(Surface&, int) override { return true; }

 private:
  const Pause& p_;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const Pause& p) { return std::make_unique<PauseField>(p); }

}  // namespace quarv
