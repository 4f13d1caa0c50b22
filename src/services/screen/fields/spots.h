// Moving a highlight over texts at fixed places (choice texts, menu items).
#pragma once

#include <vector>

#include "services/screen/screen.h"

namespace quarv {

// The spot nearest to `from` among those strictly below (dir 1) or above
// (dir -1) it, in the same column only when sameColumn; -1 when none.
int nearestVertically(const std::vector<Spot>& spots, int from, int dir, bool sameColumn);
// The spot next to `from` in its row, to the right (dir 1) or left (dir -1),
// wrapping to the other end of the row.
int alongRow(const std::vector<Spot>& spots, int from, int dir);
// The next spot after `from` (wrapping, `from` itself last) whose text
// begins with the character, in capitals; -1 when none does.
int byLetter(const std::vector<Spot>& spots, int from, int k);

}  // namespace quarv
