#include "services/values/text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace quarv {
namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 g{std::random_device{}()};
  return g;
}

unsigned char upperByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {  // code page 437 pairs
    case 0x87:
      return 0x80;  // ç Ç
    case 0x81:
      return 0x9A;  // ü Ü
    case 0x82:
      return 0x90;  // é É
    case 0x84:
      return 0x8E;  // ä Ä
    case 0x86:
      return 0x8F;  // å Å
    case 0x91:
      return 0x92;  // æ Æ
    case 0x94:
      return 0x99;  // ö Ö
    case 0xA4:
      return 0xA5;  // ñ Ñ
    default:
      return c;
  }
}

}  // namespace

std::string sub(std::string_view text, long start, long length) {
  const long size = static_cast<long>(text.size());
  if (length <= 0) return {};
  long first = start < 0 ? size + start + 1 : start;  // 1-based
  long last = first + length - 1;
  first = std::max(first, 1L);
  last = std::min(last, size);
  if (first > last) return {};
  return std::string(text.substr(first - 1, last - first + 1));
}

int len(std::string_view text) { return static_cast<int>(text.size()); }

std::string clip(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

std::string left(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  return std::string(begin == std::string_view::npos ? std::string_view{} : text.substr(begin));
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upperByte(static_cast<unsigned char>(c)));
  return out;
}

std::string centre(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string core = clip(left(text));
  if (static_cast<int>(core.size()) >= width) return core.substr(0, width);
  const int before = (width - static_cast<int>(core.size())) / 2;
  std::string out(before, ' ');
  out += core;
  out.resize(width, ' ');
  return out;
}

int instring(std::string_view needle, std::string_view text, int step, int start) {
  if (needle.empty() || step == 0 || needle.size() > text.size()) return 0;
  const long lastStart = static_cast<long>(text.size() - needle.size()) + 1;
  long p = start;
  // Step over positions before the text (forwards) or after it (backwards).
  if (step > 0 && p < 1) p += (1 - p + step - 1) / step * step;
  if (step < 0 && p > lastStart) p -= (p - lastStart - step - 1) / -step * -step;
  for (; p >= 1 && p <= lastStart; p += step) {
    if (text.compare(p - 1, needle.size(), needle) == 0) return static_cast<int>(p);
  }
  return 0;
}

double remainderOf(double value, long long divisor) {
  if (divisor == 0) return 0;
  return std::fmod(value, static_cast<double>(divisor));
}

double roundTo(double value, double step) {
  if (!(step > 0) || !std::isfinite(value)) return value;
  double q = std::fabs(value) / step;
  // Past 2^52 every double is whole: nothing to round.
  if (q >= 4503599627370496.0) return value;
  // A half that binary cannot hold exactly (2.675 is 2.67499...): nudged
  // up by a few units of its last place, never by a visible amount.
  q += std::min(q * 4 * DBL_EPSILON, 1e-6);
  const double n = std::copysign(std::floor(q + 0.5), value);
  // Steps such as 0.01 are best divided by their whole inverse: 268 / 100
  // is the double nearest 2.68, 268 * 0.01 is not.
  const double inverse = 1 / step;
  if (inverse >= 1 && std::fabs(inverse - std::round(inverse)) < 1e-9 * inverse)
    return n / std::round(inverse) + 0.0;
  return n * step + 0.0;  // + 0.0 turns -0 into 0
}

bool inRange(double value, double low, double high) { return value >= low && value <= high; }

long long randomBetween(long long low, long long high) {
  if (low > high) std::swap(low, high);
  return std::uniform_int_distribution<long long>(low, high)(generator());
}

void seedRandom(unsigned seed) { generator().seed(seed); }

std::string withCommas(long long value) {
  // Digits of the magnitude, done unsigned so that the smallest long long
  // has one too.
  unsigned long long u = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                   : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(u);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::vector<std::string> wrapText(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = text.find(' ', at);
    std::string_view word = text.substr(at, end == std::string_view::npos ? end : end - at);
    at += word.size();
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ';
      line += word;
      continue;
    }
    flush();
    // A word wider than a line (a long path) is cut where the line ends.
    for (; word.size() > width; word.remove_prefix(width))
      lines.emplace_back(word.substr(0, width));
    line = word;
  }
  flush();
  return lines;
}

}  // namespace quarv
