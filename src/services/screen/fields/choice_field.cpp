// Choice: an entry field with fixed texts beside it, one of them highlighted.
#include <algorithm>
#include <cstdlib>

#include "services/screen/fields/line_field.h"
#include "services/screen/fields/spots.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// Moving the highlight changes only what the line shows; the variable gets the text later, through
// store(), passStep() or the inherited take(). bar_ counts from 0, while spots and replaceText()
// count from 1. The declaration is held by reference and must outlive the field; its texts are
// copied, so replaceText() can change them here alone.
class ChoiceField : public LineField {
 public:
  explicit ChoiceField(const Choice& c) : c_(c), texts_(c.texts) {}

  void arrive(Surface& s) override {
    // This must come first: it records the line in original_, which the next step matches against
    // the texts.
    beginVisit(s);
    bar_ = matching(clip(original_));
  }
  Outcome start(Surface& s) override {
    highlight(s, bar_);
    return Outcome::Wait;
  }

  Outcome key(Surface& s, int k) override {
    const int count = static_cast<int>(texts_.size());
    // Handled apart because the wrapping steps below divide by count.
    if (count == 0) {
      if (k == key::Enter) return Outcome::Complete;
      if (k == key::Esc || k == key::Up) return Outcome::Back;
      return Outcome::Wait;
    }
    switch (k) {
      case key::Tab:
      case key::Right:
        highlight(s, (bar_ + 1) % count);
        return Outcome::Wait;
      case key::ShiftTab:
      case key::Left:
        // Adding count keeps the sum from going negative: with 3 texts and the bar on 0, (0 + 3 -
        // 1) % 3 gives 2, the last one.
        highlight(s, (bar_ + count - 1) % count);
        return Outcome::Wait;
      case key::Down: {
        int i = nearestVertically(texts_, bar_, 1, false);
        // With no text further down, Down acts as Enter: it stores the highlighted text and
        // completes.
        if (i < 0) {
          store(s);
          return Outcome::Complete;
        }
        highlight(s, i);
        return Outcome::Wait;
      }
      case key::Up: {
        int i = nearestVertically(texts_, bar_, -1, false);
        // Leaving upwards stores nothing, and neither does Esc, so the variable keeps its value.
        if (i < 0) return Outcome::Back;
        highlight(s, i);
        return Outcome::Wait;
      }
      case key::Home:
        highlight(s, 0);
        return Outcome::Wait;
      case key::End:
        highlight(s, count - 1);
        return Outcome::Wait;
      case key::Enter:
        store(s);
        return Outcome::Complete;
      case key::Esc:
        return Outcome::Back;
      default:
        if (key::isCharacter(k)) {
          int i = byLetter(texts_, bar_, k);
          if (i < 0) {
            beep();
          } else {
            highlight(s, i);
          }
        }
        return Outcome::Wait;
    }
  }

  bool passStep(Surface& s) override {
    // Outside a visit the bar is found anew from what the line shows; during a visit the user's
    // highlight stands.
    if (!inVisit) bar_ = matching(clip(text(s)));
    bool has = bar_ >= 0 && bar_ < static_cast<int>(texts_.size());
    // A highlighted blank text counts as no choice, so a required field stops the pass there.
    if (c_.required && (!has || clip(texts_[bar_].text).empty())) return false;
    if (has) {
      takeText(c_.var, format(), texts_[bar_].text);
      show(s);
    }
    return true;
  }

  void show(Surface& s) override {
    // One of the texts is always highlighted: the variable's, else the first.
    bar_ = matching(clip(c_.var.text()));
    // The line shows the variable's own value, even when no text equals it and the highlight falls
    // on the first text.
    LineField::show(s);
    draw(s);
  }
  void erase(Surface& s) override {
    LineField::erase(s);
    for (const Spot& t : texts_) s.put(t.row, t.col, std::string(t.text.size(), ' '), c_.textAttr);
  }

  int spotAt(const Surface&, int row, int col) const override {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const Spot& t = texts_[i];
      // Spots are the index plus 1, which leaves 0 free for a blank text or a cell off the texts.
      if (Rect{t.row, t.col, 1, static_cast<int>(t.text.size())}.contains(row, col))
        return clip(t.text).empty() ? 0 : static_cast<int>(i) + 1;
    }
    return 0;
  }
  bool point(Surface& s, int spot) override {
    highlight(s, spot - 1);
    return true;
  }
  bool replaceText(Surface& s, int index, std::string_view text) override {
    // Still true for a number out of range: false would say that this kind of field has no texts
    // to replace.
    if (index < 1 || index > static_cast<int>(texts_.size())) return true;
    Spot& t = texts_[index - 1];
    // Blanks go over the wider of the two texts so that nothing of the old one stays: replacing
    // "Cancel" with "OK" clears 6 cells, not 2.
    std::size_t width = std::max(t.text.size(), text.size());
    s.put(t.row, t.col, std::string(width, ' '), c_.textAttr);
    t.text = std::string(text);
    draw(s);
    return true;
  }

 private:
  At cell() const override { return {c_.row, c_.col, format().width}; }
  Var var() const override { return c_.var; }
  Format format() const override { return fieldFormat(c_.format, c_.var); }
  int attr() const override { return c_.attr; }

  // The text that is this value, else the first; -1 when there are none.
  int matching(const std::string& value) const {
    // An empty value skips the loop and gives the first text. The loop does not stop at a match,
    // so among equal texts the last wins: "A", "B", "A" with the value "A" gives 2.
    int bar = texts_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < texts_.size() && !value.empty(); ++i) {
      if (clip(texts_[i].text) == value) bar = static_cast<int>(i);
    }
    return bar;
  }

  // The highlight moves to text i; the field shows it and the cursor stands
  // on it (on the field when there are no texts).
  void highlight(Surface& s, int i) {
    if (texts_.empty()) {
      s.cursorAt(c_.row, c_.col);
      return;
    }
    bar_ = std::clamp(i, 0, static_cast<int>(texts_.size()) - 1);
    // The line gets the text as the format shows it, while store() takes the unformatted text from
    // texts_.
    setText(s, formatText(format(), texts_[bar_].text));
    draw(s);
    s.cursorAt(texts_[bar_].row, texts_[bar_].col);
  }

  void store(Surface& s) {
    // The variable is set first because show() finds the highlight again from it.
    if (!texts_.empty()) takeText(c_.var, format(), texts_[bar_].text);
    show(s);
  }

  void draw(Surface& s) {
    // The attributes are read before the first drawing, while the cells still have their own
    // colours; read later, the highlight's attribute could be taken for the text's. replaceText()
    // never changes the number of texts, so this runs once.
    if (textAttrs_.size() != texts_.size()) {
      textAttrs_.clear();
      for (const Spot& t : texts_) textAttrs_.push_back(s.attrAt(t.row, t.col, c_.textAttr));
    }
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      std::uint8_t a = textAttrs_[i];
      // A blank text is no choice yet: no bar over it.
      if (static_cast<int>(i) == bar_ && !clip(texts_[i].text).empty()) {
        // kReverse turns the text's own attribute round, kPainted leaves it as it is, and any
        // other value is the bar's attribute itself.
        a = c_.barAttr == kReverse   ? reversed(a)
            : c_.barAttr == kPainted ? a
                                     : static_cast<std::uint8_t>(c_.barAttr);
      }
      s.put(texts_[i].row, texts_[i].col, texts_[i].text, a);
    }
  }

  const Choice& c_;
  std::vector<Spot> texts_;              // as they stand now
  std::vector<std::uint8_t> textAttrs_;  // their attributes, fixed when first drawn
  int bar_ = 0;                          // the highlighted text
};

}  // namespace

std::unique_ptr<Field> fieldOf(const Choice& c) { return std::make_unique<ChoiceField>(c); }

}  // namespace quarv
