/*
 * Computes keyed BLAKE2b hashes with libsodium: one function derives a 32-byte key from a secret,
 * and the other two feed their parts in a fixed order into a hash under that key.
 */
#include "services/records/record_seal.h"

#include <sodium.h>

namespace quarv::records {

std::string sealKeyOf(std::string_view secret) {
  static constexpr char kDomain[] = "QUARVIN record seal key, format 1";
  // sodium_init gives 1 when the library is already set up, so only a negative result counts as
  // failure.
  if (secret.size() < crypto_generichash_KEYBYTES_MIN || sodium_init() < 0) return {};
  std::string key(32, '\0');
  // The secret serves as the hash key and the domain text, without its NUL, as the message; bytes
  // of the secret past the 64th have no effect.
  crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                     reinterpret_cast<const unsigned char*>(kDomain), sizeof kDomain - 1,
                     reinterpret_cast<const unsigned char*>(secret.data()),
                     std::min<size_t>(secret.size(), crypto_generichash_KEYBYTES_MAX));
  return key;
}

namespace {

void feedPointer(crypto_generichash_state& h, long long pointer) {
  unsigned char ptr[8];
  // Low byte first on any machine: pointer 258 becomes 02 01 and six zero bytes.
  for (int i = 0; i < 8; ++i) ptr[i] = static_cast<unsigned char>(pointer >> (8 * i));
  crypto_generichash_update(&h, ptr, sizeof ptr);
}

void feed(crypto_generichash_state& h, std::string_view bytes) {
  crypto_generichash_update(&h, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string finish(crypto_generichash_state& h) {
  std::string out(32, '\0');
  // The length must match the 32 given at init.
  crypto_generichash_final(&h, reinterpret_cast<unsigned char*>(out.data()), out.size());
  return out;
}

}  // namespace

std::string sealOf(std::string_view key, std::string_view previous, long long pointer,
                   std::string_view record) {
  crypto_generichash_state h;
  crypto_generichash_init(&h, reinterpret_cast<const unsigned char*>(key.data()), key.size(), 32);
  feed(h, previous);
  feedPointer(h, pointer);
  feed(h, record);
  return finish(h);
}

std::string anchorCodeOf(std::string_view key, std::string_view name, long long from,
                         long long last, std::string_view head) {
  crypto_generichash_state h;
  crypto_generichash_init(&h, reinterpret_cast<const unsigned char*>(key.data()), key.size(), 32);
  feed(h, "anchor");
  feed(h, name);
  feedPointer(h, from);
  feedPointer(h, last);
  feed(h, head);
  return finish(h);
}

}  // namespace quarv::records
