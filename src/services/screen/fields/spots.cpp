/*
 * Finds the index a highlight should move to by scanning the whole list, so the spots need not be
 * sorted by position. The row and column searches read spots[from], which must be a valid index
 * unless the list is empty.
 */
#include "services/screen/fields/spots.h"

#include <cstdlib>
#include <string>

#include "services/values/text.h"

namespace quarv {
namespace {

char capital(int k) { return upper(std::string(1, static_cast<char>(k)))[0]; }

}  // namespace

int nearestVertically(const std::vector<Spot>& spots, int from, int dir, bool sameColumn) {
  int best = -1;
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const Spot& s = spots[i];
    // Multiplying by dir makes distances in the wanted direction positive, so one test serves both
    // up and down.
    int dr = (s.row - spots[from].row) * dir;
    if (dr <= 0 || (sameColumn && s.col != spots[from].col)) continue;
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    int bdr = (spots[best].row - spots[from].row) * dir;
    int dc = std::abs(s.col - spots[from].col), bdc = std::abs(spots[best].col - spots[from].col);
    if (dr < bdr || (dr == bdr && dc < bdc)) best = static_cast<int>(i);
  }
  return best;
}

int alongRow(const std::vector<Spot>& spots, int from, int dir) {
  int best = -1, wrap = from;
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const Spot& s = spots[i];
    if (s.row != spots[from].row || static_cast<int>(i) == from) continue;
    int d = (s.col - spots[from].col) * dir;
    if (d > 0 && (best < 0 || d < (spots[best].col - spots[from].col) * dir))
      best = static_cast<int>(i);
    // Remembers the farthest spot on the opposite side: from column 40 going right among 5, 20 and
    // 40, nothing lies ahead and wrap ends on 5.
    if (d < 0 && (spots[wrap].col - s.col) * dir > 0) wrap = static_cast<int>(i);
  }
  return best >= 0 ? best : wrap;
}

int byLetter(const std::vector<Spot>& spots, int from, int k) {
  int n = static_cast<int>(spots.size());
  char want = capital(k);
  for (int step = 1; step <= n; ++step) {
    int i = (from + step) % n;
    const std::string& t = spots[i].text;
    if (!t.empty() && capital(static_cast<unsigned char>(t[0])) == want) return i;
  }
  return -1;
}

}  // namespace quarv
