// List: a bar over `count` repeated rows (a browse list's page).
#include <algorithm>

#include "services/screen/fields/bar_field.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

class ListField : public BarField {
 public:
  explicit ListField(const List& l) : BarField(l.index, l.barAttr), l_(l) {}

 private:
  int count() const override { return std::max(l_.count, 1); }
  Rect cell(int i) const override { return {l_.row + (i - 1) * l_.rows, l_.col, l_.rows, l_.cols}; }
  int firstShowing(Surface& s, int) const override { return nonBlank(s, 1, count(), 1); }
  int wheelKey(bool up) const override { return up ? key::Up : key::Down; }

  // The first row from `from` to `to` that shows something; 0 when none does.
  int nonBlank(Surface& s, int from, int to, int step) const {
    for (int r = from; step > 0 ? r <= to : r >= to; r += step) {
      if (!blank(s, r)) return r;
    }
    return 0;
  }

  // Up and Down pass over blank rows; past the first or the last row they
  // end the field with that key. Every character ends it too. The cursor
  // stays where the procedure put it (a browse keeps it in its locator).
  Outcome move(Surface& s, int k) override {
    switch (k) {
      case key::Down: {
        int r = at_ < count() ? nonBlank(s, at_ + 1, count(), 1) : 0;
        if (r == 0) {
          setBar(s, count());
          return Outcome::End;
        }
        setBar(s, r);
        return Outcome::Wait;
      }
      case key::Up: {
        int r = at_ > 1 ? nonBlank(s, at_ - 1, 1, -1) : 0;
        if (r == 0) {
          setBar(s, 1);
          return Outcome::End;
        }
        setBar(s, r);
        return Outcome::Wait;
      }
      case key::Home:
        setBar(s, std::max(nonBlank(s, 1, count(), 1), 1));
        return Outcome::Wait;
      case key::End:
        setBar(s, std::max(nonBlank(s, count(), 1, -1), 1));
        return Outcome::Wait;
      default:
        return key::isCharacter(k) ? Outcome::End : Outcome::Wait;
    }
  }

  const List& l_;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const List& l) { return std::make_unique<ListField>(l); }

}  // namespace quarv
