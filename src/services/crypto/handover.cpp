/*
 * Makes and checks a short-lived text token that carries a user id and level between two holders
 * of one secret. Minting packs the fields into bytes, appends an HMAC-SHA256 over them and encodes
 * the whole as URL-safe base64 behind a prefix. Verifying undoes this in reverse and takes the
 * level, expiry and id from the bytes only once the MAC matches. Both sides share the byte layout,
 * the key parsing and the signing, so a change to one must be matched in the other.
 */
#include "services/crypto/handover.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "services/crypto/secure.h"
#include "services/crypto/sodium_init.h"

namespace quarv {

namespace {

constexpr std::string_view kPrefix = "q1.";
constexpr std::string_view kDomain = "QUARVIN hand-over";
// Bytes ahead of the id: a constant 1, the level, eight of expiry and the id length, 1 + 1 + 8 +
// 1.
constexpr std::size_t kHeader = 11;
constexpr std::size_t kMac = crypto_auth_hmacsha256_BYTES;
constexpr std::int64_t kLongestLife = 24 * 60 * 60;
constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

using Bytes = std::vector<unsigned char>;

// The decoder stops at the first character that is not hex, so the end pointer must reach the end
// of the text for the whole secret to count.
std::optional<Bytes> secretKey(std::string_view hex) {
  Bytes key(hex.size() / 2 + 1);
  std::size_t len = 0;
  const char* end = nullptr;
  if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, &end) != 0 ||
      end != hex.data() + hex.size() || len < 16) {
    sodium_memzero(key.data(), key.size());
    return std::nullopt;
  }
  key.resize(len);
  return key;
}

// The domain text is hashed ahead of the message, so changing it makes every outstanding token
// fail.
void sign(const Bytes& key, const unsigned char* msg, std::size_t n, unsigned char* mac) {
  crypto_auth_hmacsha256_state st;
  crypto_auth_hmacsha256_init(&st, key.data(), key.size());
  crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(kDomain.data()),
                                kDomain.size());
  crypto_auth_hmacsha256_update(&st, msg, n);
  crypto_auth_hmacsha256_final(&st, mac);
  sodium_memzero(&st, sizeof st);
}

std::string_view clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string mintHandover(std::string_view secretHex, std::string_view userId, int level,
                         long ttlSeconds, std::int64_t now) {
  ensureSodium();
  userId = clipped(userId);
  if (userId.empty() || userId.size() > 10)
    throw std::invalid_argument("A user id has 1 to 10 characters.");
  if (level < 0 || level > 9)
    throw std::invalid_argument("A hand-over level is one digit, 0 to 9.");
  if (ttlSeconds < 1 || ttlSeconds > kLongestLife)
    throw std::invalid_argument("A hand-over lives from 1 second to one day.");
  auto key = secretKey(secretHex);
  if (!key) throw std::invalid_argument("The hand-over secret is not hex of 16 bytes or more.");

  auto expiry = static_cast<std::uint64_t>(now + ttlSeconds);
  Bytes msg{1, static_cast<unsigned char>(level)};
  // Highest byte first: an expiry of 258 ends in the bytes 1, 2.
  for (int i = 7; i >= 0; --i) msg.push_back(static_cast<unsigned char>(expiry >> (8 * i)));
  msg.push_back(static_cast<unsigned char>(userId.size()));
  msg.insert(msg.end(), userId.begin(), userId.end());
  // The buffer grows before its address is taken, because resizing may move it.
  msg.resize(msg.size() + kMac);
  sign(*key, msg.data(), msg.size() - kMac, msg.data() + msg.size() - kMac);
  sodium_memzero(key->data(), key->size());

  std::string text(sodium_base64_ENCODED_LEN(msg.size(), kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), msg.data(), msg.size(), kVariant);
  // The encoded length counts a closing NUL, which is cut off here.
  text.resize(text.find('\0'));
  return std::string(kPrefix) + text;
}

std::optional<HandedOverUser> verifyHandover(std::string_view secretHex, std::string_view token,
                                             std::int64_t now) {
  ensureSodium();
  // The longest minted token has 11 + 10 + 32 = 53 bytes, 71 base64 characters and 74 with the
  // prefix.
  if (!token.starts_with(kPrefix) || token.size() > 200) return std::nullopt;
  token.remove_prefix(kPrefix.size());
  // Only the characters a minted token is made of, so that one token has
  // one text (the decoder would read some other bytes as '_').
  if (token.empty() || !std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
      }))
    return std::nullopt;
  Bytes msg(token.size());
  std::size_t len = 0;
  const char* end = nullptr;
  if (sodium_base642bin(msg.data(), msg.size(), token.data(), token.size(), nullptr, &len, &end,
                        kVariant) != 0 ||
      end != token.data() + token.size())
    return std::nullopt;
  msg.resize(len);
  // At least 44 bytes here, so reading the id length at index 10 stays inside the message.
  if (len < kHeader + 1 + kMac || msg[0] != 1) return std::nullopt;
  std::size_t idLen = msg[10];
  if (idLen < 1 || idLen > 10 || len != kHeader + idLen + kMac) return std::nullopt;

  auto key = secretKey(secretHex);
  if (!key) return std::nullopt;
  unsigned char mac[kMac];
  sign(*key, msg.data(), kHeader + idLen, mac);
  sodium_memzero(key->data(), key->size());
  // Compares in constant time; it reads exactly 32 bytes, the size of the MAC.
  if (crypto_verify_32(mac, msg.data() + kHeader + idLen) != 0) return std::nullopt;

  std::uint64_t expiry = 0;
  for (int i = 2; i < 10; ++i) expiry = expiry << 8 | msg[i];
  auto e = static_cast<std::int64_t>(expiry);
  // A token still passes in the second it expires; one expiring more than a day ahead is refused
  // even when correctly signed.
  if (e < now || e - now > kLongestLife) return std::nullopt;
  int level = msg[1];
  if (level > 9) return std::nullopt;
  return HandedOverUser{std::string(msg.begin() + kHeader, msg.begin() + kHeader + idLen), level};
}

}  // namespace quarv
