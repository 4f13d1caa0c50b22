#include "services/records/cipher_key.h"

#include <sodium.h>

namespace quarv::records {
namespace {

// Argon2id at the cost that interactive sign-on tools use (19 MiB, 2 passes).
constexpr unsigned long long kOps = 2;
constexpr size_t kMemory = 19u << 20;
constexpr size_t kSaltSize = crypto_pwhash_SALTBYTES;  // 16
static_assert(kSaltSize >= crypto_generichash_KEYBYTES_MIN);

// Domain-separated, so that no other use of the password yields the same
// key. Files of installations without a salt of their own used this text's
// hash as the salt of every password.
constexpr char kDomain[] = "QUARVIN record file key, format 1";

void fixedSalt(unsigned char salt[kSaltSize]) {
  crypto_generichash(salt, kSaltSize, reinterpret_cast<const unsigned char*>(kDomain),
                     sizeof kDomain - 1, nullptr, 0);
}

bool derive(const std::string& password, const unsigned char salt[kSaltSize], KeyDerivation how,
            unsigned char key[32]) {
  if (how == KeyDerivation::Argon2id) {
    return crypto_pwhash(key, 32, password.data(), password.size(), salt, kOps, kMemory,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
  }
  crypto_generichash_state h;
  crypto_generichash_init(&h, salt, kSaltSize, 32);
  crypto_generichash_update(&h, reinterpret_cast<const unsigned char*>(kDomain),
                            sizeof kDomain - 1);
  crypto_generichash_update(&h, reinterpret_cast<const unsigned char*>(password.data()),
                            password.size());
  crypto_generichash_final(&h, key, 32);
  sodium_memzero(&h, sizeof h);
  return true;
}

void wipeText(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

}  // namespace

CipherKey::CipherKey(std::string password, std::string salt, KeyDerivation how)
    : password_(std::move(password)), salt_(std::move(salt)), how_(how) {}

CipherKey::~CipherKey() {
  wipeText(password_);
  if (!text_.empty()) sodium_munlock(text_.data(), text_.size());
  wipeText(text_);
}

const std::string& CipherKey::pragmaText() {
  std::lock_guard lock(mutex_);
  if (derived_ || sodium_init() < 0) return text_;
  unsigned char salt[kSaltSize];
  if (salt_.size() == kSaltSize) {
    std::copy(salt_.begin(), salt_.end(), salt);
  } else {
    fixedSalt(salt);
  }
  unsigned char key[32];
  if (!derive(password_, salt, how_, key)) return text_;
  derived_ = true;
  wipeText(password_);
  char hex[2 * sizeof key + 1];
  sodium_bin2hex(hex, sizeof hex, key, sizeof key);
  sodium_memzero(key, sizeof key);
  text_.reserve(sizeof hex + 3);  // built in place: no copy of the key elsewhere
  text_ = "x'";
  text_ += hex;
  text_ += '\'';
  sodium_memzero(hex, sizeof hex);
  // Keep the key out of swap and core dumps where the system allows it.
  sodium_mlock(text_.data(), text_.size());
  return text_;
}

}  // namespace quarv::records
