#include "reports/view_text.h"

#include <bit>
#include <cstring>

#include "services/values/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarv::view {

// Past the last column nothing shows until a carriage return: the offset of
// the next one at or after i, or size when none.
std::size_t nextReturn(std::string_view bytes, std::size_t i) {
  const void* cr = std::memchr(bytes.data() + i, '\r', bytes.size() - i);
  return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) : bytes.size();
}

void LineRenderer::feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (column_ >= kLineWidth && (i = nextReturn(bytes, i)) == bytes.size()) return;
    char c = bytes[i++];
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\t') {
      column_ = (column_ / 8 + 1) * 8;
    } else {
      if (column_ < kLineWidth) text_[column_] = c;
      ++column_;
    }
  }
}

void BlankTest::feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size() && blank_;) {
    if (column_ >= kLineWidth && (i = nextReturn(bytes, i)) == bytes.size()) return;
    char c = bytes[i++];
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\t') {
      column_ = (column_ / 8 + 1) * 8;
    } else {
      if (c != ' ' && column_ < kLineWidth) blank_ = false;
      ++column_;
    }
  }
}

void ByteFinder::load(std::size_t block) {
  block_ = block;
  mask_ = 0;
#if defined(__SSE2__)
  if (block + 64 <= size_) {
    const __m128i a = _mm_set1_epi8(a_), b = _mm_set1_epi8(b_);
    for (int i = 0; i < 4; ++i) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + block + 16 * i));
      __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b));
      auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
      mask_ |= static_cast<std::uint64_t>(bits) << (16 * i);
    }
    return;
  }
#endif
  for (std::size_t i = block; i < block + 64 && i < size_; ++i)
    if (data_[i] == a_ || data_[i] == b_) mask_ |= std::uint64_t{1} << (i - block);
}

std::size_t ByteFinder::next(std::size_t from) {
  for (;;) {
    if (from >= size_) return size_;
    std::size_t block = from & ~std::size_t{63};
    if (block != block_) load(block);
    std::uint64_t m = mask_ & (~std::uint64_t{0} << (from - block));
    if (m != 0) return block + static_cast<std::size_t>(std::countr_zero(m));
    from = block + 64;
  }
}

Needle::Needle(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  upper_ = upper(text.substr(0, n));
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    fold_[c] = static_cast<std::uint8_t>(upper(std::string_view(&ch, 1))[0]);
  }
  if (upper_.empty()) return;
  auto partners = [this](std::uint8_t target, std::uint8_t out[2]) {
    out[0] = out[1] = target;
    for (int c = 0; c < 256; ++c)
      if (fold_[c] == target && c != target) out[1] = static_cast<std::uint8_t>(c);
  };
  partners(static_cast<std::uint8_t>(upper_.front()), first_);
  partners(static_cast<std::uint8_t>(upper_.back()), last_);
}

bool Needle::matchesAt(const char* p) const {
  for (std::size_t k = 0; k < upper_.size(); ++k)
    if (fold_[static_cast<std::uint8_t>(p[k])] != static_cast<std::uint8_t>(upper_[k]))
      return false;
  return true;
}

bool Needle::in(const LineText& line) const {
  if (upper_.empty() || upper_.size() > line.size()) return false;
  for (std::size_t i = 0; i + upper_.size() <= line.size(); ++i)
    if (matchesAt(line.data() + i)) return true;
  return false;
}

std::size_t Needle::findRaw(const char* data, std::size_t size, std::size_t from) const {
  const std::size_t m = upper_.size();
  if (m == 0 || size < m) return size;
  const std::size_t lastStart = size - m;  // the last offset a match can begin at
  std::size_t i = from;
#if defined(__SSE2__)
  // Offsets whose first and last bytes fold to the text's, 16 at a time;
  // only those are compared in full.
  const __m128i f0 = _mm_set1_epi8(static_cast<char>(first_[0]));
  const __m128i f1 = _mm_set1_epi8(static_cast<char>(first_[1]));
  const __m128i l0 = _mm_set1_epi8(static_cast<char>(last_[0]));
  const __m128i l1 = _mm_set1_epi8(static_cast<char>(last_[1]));
  while (i + 15 <= lastStart) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + m - 1));
    __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)),
                                _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1)));
    auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
    while (bits != 0) {
      std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
      if (matchesAt(data + at)) return at;
      bits &= bits - 1;
    }
    i += 16;
  }
#endif
  for (; i <= lastStart; ++i)
    if (matchesAt(data + i)) return i;
  return size;
}

}  // namespace quarv::view
