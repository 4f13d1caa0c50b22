// Grid: a bar over cells in rows and columns, numbered column by column
// (the month calendar).
#include <algorithm>

#include "services/screen/fields/bar_field.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

class GridField : public BarField {
 public:
  explicit GridField(const Grid& g) : BarField(g.index, g.barAttr), g_(g) {}

 private:
  int down() const { return std::max(g_.down, 1); }
  int across() const { return std::max(g_.across, 1); }
  int count() const override { return std::max(g_.down * g_.across, 1); }
  Rect cell(int i) const override {
    int n = i - 1;
    return {g_.row + (n % down()) * g_.rowStep, g_.col + (n / down()) * g_.colStep, g_.rows,
            g_.cols};
  }
  int firstShowing(Surface& s, int from) const override { return firstFrom(s, from, 1); }
  void started(Surface& s) override { s.hideCursor(); }
  // The wheel turns the pages (the months of the calendar).
  int wheelKey(bool up) const override { return up ? key::PgUp : key::PgDn; }

  // The first cell from `from` on in steps of `step`, wrapping, that shows
  // something; 0 when none does.
  int firstFrom(Surface& s, int from, int step) const {
    const int cells = count();
    for (int i = 0, c = from; i < cells; ++i, c = (c - 1 + step + cells) % cells + 1) {
      if (!blank(s, c)) return c;
    }
    return 0;
  }
  // Step from a cell with `next` until a cell that shows something; the
  // cell itself when there is none.
  template <class Next>
  int travel(Surface& s, int from, Next next) const {
    int c = from;
    for (int i = 0; i < count(); ++i) {
      c = next(c);
      if (c == from) break;
      if (!blank(s, c)) return c;
    }
    return from;
  }

  // Up, Down within the column, Left, Right along the row, Tab, Shift-Tab
  // by number, all wrapping over the cells that show nothing; Home, End.
  Outcome move(Surface& s, int k) override {
    const int cells = count(), dn = down(), ac = across();
    const int row = (at_ - 1) % dn, column = (at_ - 1) / dn;
    auto at = [&](int r, int c) { return c * dn + r + 1; };
    switch (k) {
      case key::Up:
        setBar(s, travel(s, at_, [&](int c) { return at(((c - 1) % dn + dn - 1) % dn, column); }));
        break;
      case key::Down:
        setBar(s, travel(s, at_, [&](int c) { return at(((c - 1) % dn + 1) % dn, column); }));
        break;
      case key::Left:
        setBar(s, travel(s, at_, [&](int c) { return at(row, ((c - 1) / dn + ac - 1) % ac); }));
        break;
      case key::Right:
        setBar(s, travel(s, at_, [&](int c) { return at(row, ((c - 1) / dn + 1) % ac); }));
        break;
      case key::Tab:
        setBar(s, travel(s, at_, [&](int c) { return c % cells + 1; }));
        break;
      case key::ShiftTab:
        setBar(s, travel(s, at_, [&](int c) { return (c + cells - 2) % cells + 1; }));
        break;
      case key::Home:
        setBar(s, std::max(firstFrom(s, 1, 1), 1));
        break;
      case key::End:
        setBar(s, std::max(firstFrom(s, cells, -1), 1));
        break;
      default:
        break;
    }
    return Outcome::Wait;
  }

  const Grid& g_;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const Grid& g) { return std::make_unique<GridField>(g); }

}  // namespace quarv
