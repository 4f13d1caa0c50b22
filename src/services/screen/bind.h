// Var: the variable a screen field shows and takes. A field declaration
// names its variable directly and the binding is made implicitly:
//
//   Entry{.row = 6, .col = 17, .var = DIR.LASTNAME}      // Text<12>
//   Display{.row = 4, .col = 19, .var = GLO.MESSAGE}     // Text<30>
//   List{..., .index = barRow}                           // Byte
//   Repeat{..., .var = APP.APPOINTMENT, .index = slot}   // std::array<Text<40>, 54>
//
// Bindable: Text<N>, std::string, Byte, Short, Long, int, double, a fixed
// block of characters (Var::chars, for memos), and a std::array of any of
// these (an array variable, whose element at(i) a repeated field uses).
//
// A Var is a pointer: the variable must outlive every screen that names it
// (procedure variables are static, as they keep their values between
// calls anyway).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "services/values/fields.h"
#include "services/values/format.h"

namespace quarv {

class Var {
 public:
  enum class Kind { None, Chars, String, Byte, Short, Long, Int, Double };

  Var() = default;
  template <std::size_t N>
  Var(Text<N>& t) : kind_(Kind::Chars), p_(t.bytes.data()), size_(static_cast<int>(N)) {}
  Var(std::string& s) : kind_(Kind::String), p_(&s) {}
  Var(Byte& b) : kind_(Kind::Byte), p_(&b) {}
  Var(Short& s) : kind_(Kind::Short), p_(&s) {}
  Var(Long& l) : kind_(Kind::Long), p_(&l) {}
  Var(int& i) : kind_(Kind::Int), p_(&i) {}
  Var(double& d) : kind_(Kind::Double), p_(&d) {}
  template <typename T, std::size_t N>
  Var(std::array<T, N>& a) : Var(a[0]) {
    stride_ = sizeof(T);
    count_ = static_cast<int>(N);
  }
  // n bytes at p, shown and taken as a text of n characters.
  static Var chars(char* p, int n);

  bool bound() const { return kind_ != Kind::None; }
  Kind kind() const { return kind_; }
  bool isText() const { return kind_ == Kind::Chars || kind_ == Kind::String; }
  // Characters of a Chars binding; the current length of a string; 0 for
  // numbers.
  int size() const;
  // Elements of an array binding, 1 otherwise.
  int count() const { return count_; }
  // Element i (1 .. count) of an array binding; the binding itself when it
  // is no array. An index outside 1 .. count gives an unbound Var.
  Var at(int index) const;

  // The value as text (numbers in their shortest decimal form) and as a
  // number (a text read as a number, 0 when it is none).
  std::string text() const;
  double number() const;
  // The bytes of a Chars binding as they stand; empty for the other kinds.
  std::string_view bytes() const {
    if (kind_ != Kind::Chars) return {};
    return {static_cast<const char*>(p_), static_cast<std::size_t>(size_)};
  }
  // Texts are cut or blank-padded to a Chars binding; numbers are rounded
  // to the nearest whole number for the whole-number kinds.
  void set(std::string_view text) const;
  void set(double value) const;
  bool blankOrZero() const;

  friend bool operator==(const Var& a, const Var& b) { return a.p_ == b.p_ && a.kind_ == b.kind_; }

 private:
  Kind kind_ = Kind::None;
  void* p_ = nullptr;
  int size_ = 0;
  int count_ = 1;
  std::size_t stride_ = 0;
};

// The format a field uses for its variable: a text format of width 0 takes
// the width of a Chars binding.
Format fieldFormat(const Format& f, const Var& v);
// The variable shown through the format (exactly f.width characters).
std::string formatVar(const Var& v, const Format& f);
// Text read back through the format into the variable; false (variable
// unchanged) when the text cannot be read in that format.
bool takeText(const Var& v, const Format& f, std::string_view text);
// Whether the text would store a blank or zero value.
bool blankOrZero(const Var& v, const Format& f, std::string_view text);

}  // namespace quarv
