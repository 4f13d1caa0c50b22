// Value types of fields and variables, laid out byte for byte as records
// store them, so that a structure of these types *is* a record buffer:
//
//   Text<N>   N bytes, blank-padded; compared without trailing blanks
//   Byte      1 byte, unsigned
//   Short     2 bytes, signed, little-endian
//   Long      4 bytes, signed, little-endian
//
// Every type has alignment 1, so structures of them have no gaps and
// offsetof() gives the offsets of the record layouts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quarv {

template <std::size_t N>
struct Text {
  std::array<char, N> bytes;

  Text() { clear(); }
  Text(std::string_view s) { *this = s; }
  Text& operator=(std::string_view s) {
    std::size_t n = std::min(N, s.size());
    if (n > 0) std::memcpy(bytes.data(), s.data(), n);  // an empty view may have no data
    std::memset(bytes.data() + n, ' ', N - n);
    return *this;
  }
  void clear() { bytes.fill(' '); }

  static constexpr std::size_t size() { return N; }
  // The whole field, blanks included.
  std::string_view view() const { return {bytes.data(), N}; }
  // The text without trailing blanks.
  std::string str() const {
    std::size_t n = N;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return {bytes.data(), n};
  }
  bool blank() const { return str().empty(); }
  char& operator[](std::size_t i) { return bytes[i]; }
  char operator[](std::size_t i) const { return bytes[i]; }

  friend bool operator==(const Text& a, const Text& b) { return a.str() == b.str(); }
  friend bool operator==(const Text& a, std::string_view b) {
    std::string_view s = b;
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return a.str() == s;
  }
};

namespace detail {
template <typename T>
struct LittleEndian {
  std::array<unsigned char, sizeof(T)> bytes{};

  LittleEndian() = default;
  LittleEndian(T v) { *this = v; }
  LittleEndian& operator=(T v) {
    auto u = static_cast<std::make_unsigned_t<T>>(v);
    for (auto& b : bytes) {
      b = static_cast<unsigned char>(u & 0xFF);
      u >>= 8;
    }
    return *this;
  }
  operator T() const {
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) u = (u << 8) | bytes[i];
    return static_cast<T>(u);
  }
};
}  // namespace detail

using Short = detail::LittleEndian<std::int16_t>;
using Long = detail::LittleEndian<std::int32_t>;
using Byte = std::uint8_t;

static_assert(alignof(Text<3>) == 1 && sizeof(Text<3>) == 3);
static_assert(alignof(Long) == 1 && sizeof(Long) == 4);
static_assert(alignof(Short) == 1 && sizeof(Short) == 2);

}  // namespace quarv
