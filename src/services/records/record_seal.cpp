/*
 * Derives a 32-byte key from a secret with libsodium's keyed BLAKE2b and hashes records with it;
 * no state is kept, so the caller carries each seal into the next call.
 */
#include "services/records/record_seal.h"

#include <sodium.h>

namespace quarv::records {

std::string sealKeyOf(std::string_view secret) {
  static constexpr char kDomain[] = "QUARVIN record seal key, format 1";
  // sodium_init gives 1 when already initialised, so only a negative result yields the empty key.
  if (secret.size() < crypto_generichash_KEYBYTES_MIN || sodium_init() < 0) return {};
  std::string key(32, '\0');
  // The secret keys the hash of the domain text; its bytes past the 64th have no effect.
  crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                     reinterpret_cast<const unsigned char*>(kDomain), sizeof kDomain - 1,
                     reinterpret_cast<const unsigned char*>(secret.data()),
                     std::min<size_t>(secret.size(), crypto_generichash_KEYBYTES_MAX));
  return key;
}

std::string sealOf(std::string_view key, std::string_view previous, long long pointer,
                   std::string_view record) {
  unsigned char ptr[8];
  // Low byte first on every machine, so seals stay comparable: pointer 258 becomes 2, 1, then six
  // zeros.
  for (int i = 0; i < 8; ++i) ptr[i] = static_cast<unsigned char>(pointer >> (8 * i));
  crypto_generichash_state h;
  crypto_generichash_init(&h, reinterpret_cast<const unsigned char*>(key.data()), key.size(), 32);
  crypto_generichash_update(&h, reinterpret_cast<const unsigned char*>(previous.data()),
                            previous.size());
  crypto_generichash_update(&h, ptr, sizeof ptr);
  crypto_generichash_update(&h, reinterpret_cast<const unsigned char*>(record.data()),
                            record.size());
  std::string seal(32, '\0');
  crypto_generichash_final(&h, reinterpret_cast<unsigned char*>(seal.data()), seal.size());
  return seal;
}

}  // namespace quarv::records
