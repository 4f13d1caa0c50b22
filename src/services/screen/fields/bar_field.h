// What list and grid fields share: a bar over numbered cells (1 .. count)
// that the procedure fills; the index variable is the bar's cell. On entry
// an index outside the cells becomes 1 and a blank cell moves to the first
// one that shows something; with every cell blank the field ends at once,
// without a key. Enter, Backspace, PgUp, PgDn, Ins, Del, Ctrl-PgUp and
// Ctrl-PgDn end the field with that key, Esc moves back; the kind moves the
// bar with the other keys.
#pragma once

#include <optional>

#include "services/screen/field.h"

namespace quarv {

class BarField : public Field {
 public:
  Outcome start(Surface& s) override;
  Outcome key(Surface& s, int k) override;
  void erase(Surface& s) override;
  Rect place(const Surface&) const override;
  std::optional<std::uint8_t> bar() const override;
  int spotAt(const Surface& s, int row, int col) const override;
  bool point(Surface& s, int spot) override;

 protected:
  BarField(const Var& index, std::uint8_t barAttr) : index_(index), barAttr_(barAttr) {}

  virtual int count() const = 0;
  virtual Rect cell(int i) const = 0;
  // The cell the bar goes to on entry when cell `from` is blank; 0 when all are.
  virtual int firstShowing(Surface& s, int from) const = 0;
  virtual void started(Surface&) {}
  // The keys that move the bar.
  virtual Outcome move(Surface& s, int k) = 0;

  void setBar(Surface& s, int i);
  bool blank(const Surface& s, int i) const { return s.blank(cell(i)); }

  int at_ = 1;  // the bar's cell while input is there

 private:
  const Var& index_;
  std::uint8_t barAttr_;
  bool shown_ = false;
};

}  // namespace quarv
