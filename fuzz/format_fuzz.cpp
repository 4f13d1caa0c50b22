// Typed text read back through every kind of display format. The first
// three bytes choose the format; the rest is the typed text. Invariants:
// formatText gives exactly the width; a value that deformat reads shows
// through formatNumber as text that reads back to a value showing the same
// (a time, and a number at width 0, read back to the value itself).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "invariant.h"
#include "services/values/format.h"

namespace {

// The number a shown text stands for: its digits, point and sign, commas
// and blanks left out, read as the double nearest to it.
double shownValue(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != ',' && c != ' ') plain += c;
  return plain.empty() ? 0.0 : std::strtod(plain.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quarv::Format;
  if (size < 3) return 0;
  Format f;
  f.kind = Format::Kind(data[0] % 6);
  f.width = int(data[1] % 40) - 2;  // -2 .. 37, so 0 and below are reached
  f.decimals = data[2] % 8;
  f.commas = data[2] & 0x08;
  f.blankZero = data[2] & 0x10;
  f.zeroFill = data[2] & 0x20;
  f.leftAlign = data[2] & 0x40;
  std::string_view typed(reinterpret_cast<const char*>(data + 3), size - 3);

  const std::string shown = quarv::formatText(f, typed);
  if (f.width > 0) check(shown.size() == std::size_t(f.width));

  const std::optional<double> v = quarv::deformat(f, typed);
  if (!v) return 0;
  check(std::isfinite(*v));
  const std::string text = quarv::formatNumber(f, *v);
  if (f.width > 0) check(text.size() == std::size_t(f.width));
  if (text.find('#') != std::string::npos) return 0;  // does not fit, or no date
  // A date or time cut to a narrower width than its own cannot read back.
  Format natural = f;
  natural.width = 0;
  if (f.kind != Format::Kind::Number && f.width > 0 &&
      quarv::formatNumber(natural, *v).size() > std::size_t(f.width))
    return 0;
  // Past 2^53 in units of the last decimal a double holds no such digits:
  // rounding and showing them is not exact (see corpus/format/beyond_double).
  if (f.kind == Format::Kind::Number && std::fabs(*v) * std::pow(10.0, f.decimals) >= 0x1p53)
    return 0;
  const std::optional<double> again = quarv::deformat(f, text);
  if (f.blankZero && *v != 0 && text.find_first_not_of(' ') == std::string::npos) return 0;
  check(again.has_value());
  check(quarv::formatNumber(f, *again) == text);
  const bool time = f.kind == Format::Kind::TimeHM || f.kind == Format::Kind::Time12;
  if (time && f.width <= 0) check(*again == *v);
  if (f.kind == Format::Kind::Number && f.width <= 0) check(*again == *v);
  // The value read back is the value the text shows, to the double. From
  // 2^52 units of the last decimal on, neighbouring doubles lie a unit or
  // more apart and two texts can stand for one double; below, each text
  // has a double of its own.
  if (f.kind == Format::Kind::Number && std::fabs(*v) * std::pow(10.0, f.decimals) < 0x1p52)
    check(*again == shownValue(text));
  return 0;
}
