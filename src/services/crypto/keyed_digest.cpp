/*
 * Decodes a hex secret into a key, runs one HMAC-SHA256 state over the domain and then the
 * message, and returns the 32-byte result. The key buffer is wiped once the result is out.
 */
#include "services/crypto/keyed_digest.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "services/crypto/secure.h"
#include "services/crypto/sodium_init.h"

namespace quarv {

Digest keyedDigest(std::string_view secretHex, std::string_view domain, std::string_view message) {
  ensureSodium();
  // One byte more than the digits need, so the buffer is not empty even for an empty secret, which
  // the length check then refuses.
  std::vector<unsigned char> key(secretHex.size() / 2 + 1);
  std::size_t len = 0;
  const char* end = nullptr;
  // Decoding stops at the first character that is not a hex digit, so comparing end with the end
  // of the text is what refuses trailing characters.
  if (sodium_hex2bin(key.data(), key.size(), secretHex.data(), secretHex.size(), nullptr, &len,
                     &end) != 0 ||
      end != secretHex.data() + secretHex.size() || len < 16)
    throw std::invalid_argument("The secret is not hex of 16 bytes or more.");
  crypto_auth_hmacsha256_state st;
  crypto_auth_hmacsha256_init(&st, key.data(), len);
  // The domain and the message, each after its length, so that no two
  // pairs give the same input.
  auto feed = [&](std::string_view part) {
    unsigned char size[8];
    // Least significant byte first: a length of 300 (0x12C) goes in as 2C 01 and six zero bytes.
    for (int i = 0; i < 8; ++i) size[i] = static_cast<unsigned char>(part.size() >> (8 * i));
    crypto_auth_hmacsha256_update(&st, size, sizeof size);
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(part.data()),
                                  part.size());
  };
  feed(domain);
  feed(message);
  Digest out{};
  crypto_auth_hmacsha256_final(&st, out.data());
  wipe(key.data(), key.size());
  return out;
}

}  // namespace quarv
