#include "services/records/cipher_key.h"

#include <sodium.h>

#include <map>
#include <mutex>

namespace quarv::records {
namespace {

// Argon2id at the cost that interactive sign-on tools use (19 MiB, 2 passes).
constexpr unsigned long long kOps = 2;
constexpr size_t kMemory = 19u << 20;

// The salt is fixed: the key must be the same for every file and every run
// that uses the password (each file adds its own salt for its page
// authentication). Domain-separated so that no other use of the password
// yields the same key.
void fixedSalt(unsigned char salt[crypto_pwhash_SALTBYTES]) {
  static const char kDomain[] = "QUARVIN record file key, format 1";
  crypto_generichash(salt, crypto_pwhash_SALTBYTES, reinterpret_cast<const unsigned char*>(kDomain),
                     sizeof kDomain - 1, nullptr, 0);
}

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::string> keys;  // password -> key pragma text
};

Cache& cache() {
  static Cache* c = new Cache;  // never destroyed: files may close at exit
  return *c;
}

}  // namespace

const std::string& rawKeyFor(const std::string& password) {
  static const std::string kNone;
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  auto it = c.keys.find(password);
  if (it != c.keys.end()) return it->second;
  if (sodium_init() < 0) return kNone;
  unsigned char salt[crypto_pwhash_SALTBYTES];
  fixedSalt(salt);
  unsigned char key[32];
  if (crypto_pwhash(key, sizeof key, password.data(), password.size(), salt, kOps, kMemory,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return kNone;
  }
  char hex[2 * sizeof key + 1];
  sodium_bin2hex(hex, sizeof hex, key, sizeof key);
  sodium_memzero(key, sizeof key);
  std::string text = std::string("x'") + hex + "'";
  sodium_memzero(hex, sizeof hex);
  auto& stored = c.keys[password];
  stored = std::move(text);
  // Keep the key out of swap and core dumps where the system allows it.
  sodium_mlock(stored.data(), stored.size());
  return stored;
}

}  // namespace quarv::records
