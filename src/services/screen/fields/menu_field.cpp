// Menu: menu items at fixed places, one under the bar; the choice variable
// receives the chosen item's text, OpenScreen::choice() its number.
#include <algorithm>

#include "services/screen/field.h"
#include "services/screen/fields/spots.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// The bar is the menu's only state of its own: keys and clicks move it through setBar(), and
// choose() turns it into a result, setting both the surface's choice number and the choice
// variable. bar_ counts from 0, the choice number from 1, with 0 for nothing chosen. The menu
// declaration is held by reference and must outlive the field.
class MenuField : public Field {
 public:
  // The bar starts on the item that the choice variable names.
  explicit MenuField(const Menu& m) : m_(m), shown_(!m.items.empty()) { barOnChoice(); }

  void arrive(Surface&) override { barOnChoice(); }
  Outcome start(Surface& s) override {
    if (m_.items.empty()) {
      s.choice = 0;
      return Outcome::End;
    }
    // The clamp keeps the bar on an item, and setBar() shows it again if erase() had hidden it.
    setBar(s, std::clamp(bar_, 0, count() - 1));
    s.hideCursor();
    return Outcome::Wait;
  }

  Outcome key(Surface& s, int k) override {
    const auto& items = m_.items;
    switch (k) {
      case key::Down: {
        int i = nearestVertically(items, bar_, 1, true);
        // Down with no item below chooses the bar's item and completes, as Enter does.
        if (i < 0) {
          choose(s);
          return Outcome::Complete;
        }
        setBar(s, i);
        return Outcome::Wait;
      }
      case key::Up: {
        int i = nearestVertically(items, bar_, -1, true);
        if (i < 0) {
          // Moving back reports 0 as the choice, but the choice variable keeps its text.
          s.choice = 0;
          return Outcome::Back;
        }
        setBar(s, i);
        return Outcome::Wait;
      }
      case key::Left:
        setBar(s, alongRow(items, bar_, -1));
        return Outcome::Wait;
      case key::Right:
        setBar(s, alongRow(items, bar_, 1));
        return Outcome::Wait;
      case key::Home:
        setBar(s, 0);
        return Outcome::Wait;
      case key::End:
        setBar(s, count() - 1);
        return Outcome::Wait;
      case key::Tab:
        setBar(s, (bar_ + 1) % count());
        return Outcome::Wait;
      case key::ShiftTab:
        // Adding count() keeps the sum from going negative: with 4 items and the bar on 0 the
        // result is 3, the last item.
        setBar(s, (bar_ + count() - 1) % count());
        return Outcome::Wait;
      case key::Enter:
        choose(s);
        return Outcome::Complete;
      case key::Esc:
        s.choice = 0;
        return Outcome::Back;
      default:
        if (key::isCharacter(k)) {
          int i = byLetter(items, bar_, k);
          if (i < 0) {
            beep();
            return Outcome::Wait;
          }
          setBar(s, i);
          // Without chooseOnLetter a letter only moves the bar, and Enter is still needed.
          if (m_.chooseOnLetter) {
            choose(s);
            return Outcome::Complete;
          }
        }
        return Outcome::Wait;
    }
  }
  // An alerted key chooses the bar's item, as Enter would.
  void alerted(Surface& s) override { choose(s); }
  bool passStep(Surface& s) override {
    // A completion pass never stops at a menu; the item under the bar counts as chosen.
    choose(s);
    return true;
  }

  void show(Surface& s) override {
    for (const Spot& i : m_.items) s.put(i.row, i.col, i.text, m_.attr);
    s.touch();
  }
  void take(Surface&) override {
    // Unlike choose(), this fills only the variable and leaves the choice number alone; a bar
    // outside the items changes nothing.
    if (m_.choice.bound() && bar_ >= 0 && bar_ < count()) m_.choice.set(m_.items[bar_].text);
  }
  void erase(Surface& s) override {
    for (const Spot& i : m_.items) s.put(i.row, i.col, std::string(i.text.size(), ' '), m_.attr);
    // bar() reports nothing from here until setBar() runs again.
    shown_ = false;
  }
  Rect place(const Surface&) const override {
    // Without items the clamp below would get an upper bound of -1, under its lower bound, and
    // there would be no item to index.
    if (m_.items.empty()) return {0, 0, 1, 0};
    const Spot& i = m_.items[std::clamp(bar_, 0, count() - 1)];
    return {i.row, i.col, 1, static_cast<int>(i.text.size())};
  }
  std::optional<std::uint8_t> bar() const override {
    if (!shown_) return std::nullopt;
    return m_.barAttr;
  }
  int spotAt(const Surface&, int row, int col) const override {
    for (std::size_t i = 0; i < m_.items.size(); ++i) {
      const Spot& item = m_.items[i];
      if (Rect{item.row, item.col, 1, static_cast<int>(item.text.size())}.contains(row, col))
        return static_cast<int>(i) + 1;
    }
    return 0;
  }
  bool point(Surface& s, int spot) override {
    // Spots are item numbers from 1, so spot 3 puts bar_ on 2.
    setBar(s, spot - 1);
    return true;
  }

 private:
  int count() const { return static_cast<int>(m_.items.size()); }

  void barOnChoice() {
    // With no variable, or a text that matches no item, the bar stays where it was.
    if (!m_.choice.bound()) return;
    for (std::size_t i = 0; i < m_.items.size(); ++i) {
      // Both sides are clipped, so padding in the variable does not prevent a match. The search
      // runs to the end, so the last of several equal items gets the bar.
      if (clip(m_.items[i].text) == clip(m_.choice.text())) bar_ = static_cast<int>(i);
    }
  }
  void setBar(Surface& s, int i) {
    bar_ = i;
    shown_ = true;
    s.touch();
  }
  void choose(Surface& s) {
    if (m_.items.empty()) {
      s.choice = 0;
      return;
    }
    bar_ = std::clamp(bar_, 0, count() - 1);
    // The number and the variable are set together so that they name the same item: bar_ 2 gives
    // choice 3 and the text of items[2].
    s.choice = bar_ + 1;
    if (m_.choice.bound()) m_.choice.set(m_.items[bar_].text);
  }

  const Menu& m_;
  int bar_ = 0;
  // True from the start when there are items, so the bar is reported even before input arrives.
  bool shown_;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const Menu& m) { return std::make_unique<MenuField>(m); }

}  // namespace quarv
