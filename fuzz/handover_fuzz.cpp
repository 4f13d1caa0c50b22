// verifyHandover with a fixed secret. The first byte chooses whether the
// rest is the token text itself or the bytes inside it (then encoded and
// given the "q1." prefix, so that the fuzzer reaches the fields behind the
// encoding). Invariant: a token that is accepted is exactly the token that
// mintHandover makes for the user, level and expiry it names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "invariant.h"
#include "services/crypto/handover.h"

namespace {

const std::string kSecret = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr std::int64_t kNow = 1'800'000'000;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string base64url(std::string_view bytes) {
  std::string out;
  std::uint32_t bits = 0;
  int n = 0;
  for (unsigned char c : bytes) {
    bits = (bits << 8) | c;
    n += 8;
    while (n >= 6) out += kAlphabet[(bits >> (n -= 6)) & 63];
  }
  if (n > 0) out += kAlphabet[(bits << (6 - n)) & 63];
  return out;
}

std::optional<std::string> unbase64url(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int n = 0;
  for (char c : text) {
    const char* p = std::char_traits<char>::find(kAlphabet, 64, c);
    if (!p) return std::nullopt;
    bits = (bits << 6) | std::uint32_t(p - kAlphabet);
    n += 6;
    if (n >= 8) out += char((bits >> (n -= 8)) & 0xff);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string token = (data[0] & 1) ? "q1." + base64url(rest) : std::string(rest);

  const std::optional<quarv::HandedOverUser> user = quarv::verifyHandover(kSecret, token, kNow);
  if (!user) return 0;
  check(token.starts_with("q1."));
  const std::optional<std::string> bytes = unbase64url(std::string_view(token).substr(3));
  check(bytes && bytes->size() >= 11);
  std::int64_t expiry = 0;
  for (int i = 2; i < 10; ++i) expiry = (expiry << 8) | static_cast<unsigned char>((*bytes)[i]);
  check(expiry >= kNow && expiry <= kNow + 86400);
  // Minted one second earlier, so that a token expiring now has a ttl of 1.
  check(quarv::mintHandover(kSecret, user->userId, user->level, long(expiry - kNow + 1),
                            kNow - 1) == token);
  return 0;
}
