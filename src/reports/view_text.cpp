#include "reports/view_text.h"

#include <bit>
#include <cstring>

#include "services/values/cp437.h"
#include "services/values/text.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarv::view {

// Past the last column nothing shows until a carriage return: the offset of
// the next one at or after i, or size when none.
std::size_t nextReturn(std::string_view bytes, std::size_t i) {
  const void* cr = std::memchr(bytes.data() + i, '\r', bytes.size() - i);
  return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) : bytes.size();
}

bool isUtf8(std::string_view bytes, bool cutEnd) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c;
    std::size_t n = decodeUtf8(bytes.substr(i), c);
    if (n == 0) return cutEnd && isCutUtf8(bytes.substr(i));  // the rest goes on after it
    i += n;
  }
  return true;
}

// Moves over a line's bytes as a printer does, from `column` on, and hands
// each character that lands within the line to put(c, column), c its code
// page 437 code; a put that returns false ends the walk. With `utf8` a
// UTF-8 sequence is one character (a byte that begins none is one too).
template <class Put>
void walkLine(std::string_view bytes, long& column, bool utf8, Put put) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (column >= kLineWidth && (i = nextReturn(bytes, i)) == bytes.size()) return;
    char c = bytes[i++];
    if (c == '\r') {
      column = 0;
    } else if (c == '\t') {
      column = (column / 8 + 1) * 8;
    } else {
      char32_t u;
      std::size_t n;
      if (utf8 && static_cast<unsigned char>(c) >= 0x80 &&
          (n = decodeUtf8(bytes.substr(i - 1), u)) > 0) {
        i += n - 1;
        if (u == 0xFEFF) continue;  // a byte order mark takes no column
        int code = unicodeToCp437(u);
        c = code < 0 ? kStandIn : static_cast<char>(code);
      }
      if (column < kLineWidth && !put(c, column)) return;
      ++column;
    }
  }
}

void LineRenderer::feed(std::string_view bytes) {
  walkLine(bytes, column_, utf8_ && isUtf8(bytes, true), [this](char c, long column) {
    text_[column] = c;
    return true;
  });
}

void BlankTest::feed(std::string_view bytes) {
  if (!blank_) return;
  // A UTF-8 sequence is never blank, as the code page 437 bytes of it are
  // not: blankness is the same in both readings.
  walkLine(bytes, column_, false, [this](char c, long) {
    if (c != ' ') blank_ = false;
    return blank_;
  });
}

namespace {

std::uint64_t newlinesScalar(const char* p) {
  std::uint64_t m = 0;
  // Bit i stands for byte i, the order the vector versions give too, so the lowest set bit is the
  // first line feed.
  for (int i = 0; i < 64; ++i)
    if (p[i] == '\n') m |= std::uint64_t{1} << i;
  return m;
}

#if defined(__x86_64__)
// Compiled for AVX2 whatever the build's target, so it may be called only after the processor
// check in reset().
__attribute__((target("avx2"))) void newlinesAvx2(const char* p, std::size_t blocks,
                                                  std::uint64_t* out) {
  const __m256i lf = _mm256_set1_epi8('\n');
  for (std::size_t b = 0; b < blocks; ++b, p += 64) {
    __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    // Unsigned, so that a set top bit does not spread into the upper half when the two masks are
    // joined.
    auto l = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, lf)));
    auto h = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, lf)));
    out[b] = (static_cast<std::uint64_t>(h) << 32) | l;
  }
}
#endif

void newlinesSse2(const char* p, std::size_t blocks, std::uint64_t* out) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (std::size_t b = 0; b < blocks; ++b, p += 64) {
    std::uint64_t m = 0;
    for (int i = 0; i < 4; ++i) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      m |= static_cast<std::uint64_t>(
               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))))
           << (16 * i);
    }
    out[b] = m;
  }
#else
  for (std::size_t b = 0; b < blocks; ++b, p += 64) out[b] = newlinesScalar(p);
#endif
}

}  // namespace

void NewlineFinder::reset(const char* data, std::size_t size) {
  size_ = size;
  const std::size_t whole = size / 64;
  masks_.assign(whole + (size % 64 ? 1 : 0), 0);
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    newlinesAvx2(data, whole, masks_.data());
  } else {
    newlinesSse2(data, whole, masks_.data());
  }
#else
  newlinesSse2(data, whole, masks_.data());
#endif
  if (size % 64) {
    // The last partial block is scanned in a zero-filled copy, as reading 64 bytes in place would
    // run past the data. With 130 bytes, two whole blocks are followed by a tail of 2 bytes.
    char tail[64] = {};
    std::memcpy(tail, data + whole * 64, size % 64);
    masks_[whole] = newlinesScalar(tail);
  }
}

Needle::Needle(std::string_view text) {
  upper_ = upper(clip(text));
  for (char c : upper_) ascii_ = ascii_ && c >= 0x20 && c < 0x7F;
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
  // The cast to unsigned matters: a plain char above 127 may be negative and would index before
  // the table.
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
  // Also keeps size - m below from wrapping round.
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
  // All 16 starts must be possible ones, which also keeps both loads inside the data: with size
  // 100 and m 5, the last i is at most 80 and the second load ends at byte 99.
  while (i + 15 <= lastStart) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + m - 1));
    __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)),
                                _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1)));
    auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
    while (bits != 0) {
      std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
      if (matchesAt(data + at)) return at;
      // Clears the lowest set bit, so candidates are tried in rising order and the first match is
      // the leftmost.
      bits &= bits - 1;
    }
    i += 16;
  }
#endif
  // Takes the starts left over from the blocks of 16, or all of them without SSE2.
  for (; i <= lastStart; ++i)
    if (matchesAt(data + i)) return i;
  return size;
}

}  // namespace quarv::view
