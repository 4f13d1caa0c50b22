/*
 * Gives program variables of different kinds one way to be read and written, as text or as a
 * number. A Var holds a kind and a plain pointer to memory it does not own, so that memory must
 * outlive it and the copies made from it. Each accessor switches on the kind and hands over to its
 * counterpart when the stored form is the other one. The free functions add a field's Format and
 * choose between the text path and the number path.
 */
#include "services/screen/bind.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "services/values/text.h"

namespace quarv {

Var Var::chars(char* p, int n) {
  Var v;
  v.kind_ = Kind::Chars;
  v.p_ = p;
  v.size_ = n;
  return v;
}

int Var::size() const {
  switch (kind_) {
    case Kind::Chars:
      return size_;
    case Kind::String:
      return static_cast<int>(static_cast<std::string*>(p_)->size());
    default:
      return 0;
  }
}

// Indexes start at 1, and one out of range gives a default Var. With a stride of 4, index 3 points
// 8 bytes on; the result has count 1 and stride 0, so it acts as a single variable.
Var Var::at(int index) const {
  if (count_ == 1 && stride_ == 0) return index == 1 ? *this : Var{};
  if (index < 1 || index > count_) return Var{};
  Var v = *this;
  v.p_ = static_cast<char*>(p_) + (index - 1) * stride_;
  v.count_ = 1;
  v.stride_ = 0;
  return v;
}

std::string Var::text() const {
  switch (kind_) {
    case Kind::None:
      return {};
    case Kind::Chars:
      return {static_cast<const char*>(p_), static_cast<std::size_t>(size_)};
    case Kind::String:
      return *static_cast<std::string*>(p_);
    default:
      return formatNumber(Format::text(0), number());
  }
}

double Var::number() const {
  switch (kind_) {
    case Kind::None:
      return 0;
    case Kind::Chars:
    case Kind::String:
      // Text that does not parse as a number reads as 0.
      return deformat(Format::text(0), text()).value_or(0);
    case Kind::Byte:
      return *static_cast<Byte*>(p_);
    case Kind::Short:
      // The cast restores the sign: the bits 0xFFFF read as -1.
      return static_cast<std::int16_t>(*static_cast<Short*>(p_));
    case Kind::Long:
      return static_cast<std::int32_t>(*static_cast<Long*>(p_));
    case Kind::Int:
      return *static_cast<int*>(p_);
    case Kind::Double:
      return *static_cast<double*>(p_);
  }
  return 0;
}

void Var::set(std::string_view text) const {
  switch (kind_) {
    case Kind::None:
      return;
    case Kind::Chars: {
      // Longer text is cut and shorter text padded with blanks, without a terminating null: "AB"
      // in five characters becomes "AB" and three blanks.
      auto n = std::min(static_cast<std::size_t>(size_), text.size());
      std::memcpy(p_, text.data(), n);
      std::memset(static_cast<char*>(p_) + n, ' ', size_ - n);
      return;
    }
    case Kind::String:
      *static_cast<std::string*>(p_) = std::string(text);
      return;
    default:
      // Text that does not parse leaves the number as it was.
      if (auto v = deformat(Format::text(0), text)) set(*v);
  }
}

void Var::set(double value) const {
  // Rounds first, then limits to the target's range, because casting an out-of-range double is
  // undefined. For a Byte, 2.5 stores 3, 300 stores 255 and -4 stores 0.
  auto whole = [&](double lo, double hi) { return std::clamp(std::round(value), lo, hi); };
  switch (kind_) {
    case Kind::None:
      return;
    case Kind::Chars:
    case Kind::String:
      set(formatNumber(Format::text(0), value));
      return;
    case Kind::Byte:
      *static_cast<Byte*>(p_) = static_cast<Byte>(whole(0, 255));
      return;
    case Kind::Short:
      *static_cast<Short*>(p_) = static_cast<std::int16_t>(whole(INT16_MIN, INT16_MAX));
      return;
    case Kind::Long:
      *static_cast<Long*>(p_) = static_cast<std::int32_t>(whole(INT32_MIN, INT32_MAX));
      return;
    case Kind::Int:
      *static_cast<int*>(p_) = static_cast<int>(whole(INT32_MIN, INT32_MAX));
      return;
    case Kind::Double:
      *static_cast<double*>(p_) = value;
      return;
  }
}

bool Var::blankOrZero() const { return isText() ? clip(text()).empty() : number() == 0; }

Format fieldFormat(const Format& f, const Var& v) {
  Format g = f;
  if (g.width <= 0 && g.kind == Format::Kind::Text)
    g.width = v.kind() == Var::Kind::Chars ? v.size() : 0;
  return g;
}

std::string formatVar(const Var& v, const Format& f) {
  if (v.isText()) return formatText(f, v.text());
  return formatNumber(f, v.number());
}

bool takeText(const Var& v, const Format& f, std::string_view text) {
  if (v.isText() && f.kind == Format::Kind::Text) {
    // A String is clipped since its length is part of its value; Chars has a fixed size, which set
    // fills with blanks.
    v.set(v.kind() == Var::Kind::String ? std::string_view(clip(text)) : text);
    return true;
  }
  auto value = deformat(f, text);
  // On false the variable has not been touched.
  if (!value) return false;
  if (v.isText()) {
    // Stores the value formatted anew, not the text as typed.
    v.set(formatNumber(f, *value));
  } else {
    v.set(*value);
  }
  return true;
}

bool blankOrZero(const Var& v, const Format& f, std::string_view text) {
  if (v.isText() && f.kind == Format::Kind::Text) return clip(text).empty();
  auto value = deformat(f, text);
  // Text that does not parse counts as blank here, whereas takeText refuses it.
  return !value || *value == 0;
}

}  // namespace quarv
