// Pass: no width, no input; completes at once in the direction of travel
// (ACCEPT moves input on): a decision point of the procedure.
#include "services/screen/field.h"

namespace quarv {
namespace {

class PassField : public Field {
 public:
  explicit PassField(const Pass& p) : p_(p) {}

  bool passThrough() const override { return true; }
  Outcome key(Surface&, int) override { return Outcome::Complete; }
  Rect place(const Surface&) const override { return {p_.row, p_.col, 1, 0}; }

 private:
  const Pass& p_;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const Pass& p) { return std::make_unique<PassField>(p); }

}  // namespace quarv
