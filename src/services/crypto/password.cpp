/*
 * Hashes and checks passwords with Argon2id through libsodium. Typed text is first brought into
 * one compared form, and stored hashes lose their blank padding on the way into a NUL-terminated
 * buffer. Hashing and the age check share one pair of limits: raising them marks older hashes as
 * old, while these still verify, because each hash string carries its own limits.
 */
#include "services/crypto/password.h"

#include <sodium.h>

#include <stdexcept>

#include "services/crypto/secure.h"
#include "services/crypto/sodium_init.h"
#include "services/values/text.h"

namespace quarv {

namespace {

constexpr unsigned long long kOps = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMem = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE;

// The compared form: no trailing blanks, capitals.
std::string comparedForm(std::string_view typed) {
  // The clipped text is a second plain copy of the password, so it is wiped here; the returned
  // copy is the caller's to wipe.
  std::string clipped = clip(typed);
  std::string folded = upper(clipped);
  wipe(clipped);
  return folded;
}

// A hash copied into a NUL-terminated buffer, as libsodium reads it.
bool terminated(std::string_view stored, char (&out)[crypto_pwhash_STRBYTES]) {
  while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
  // The strict bound leaves room for the NUL: 127 characters fit the 128-byte buffer, 128 do not.
  if (stored.empty() || stored.size() >= sizeof out) return false;
  stored.copy(out, stored.size());
  out[stored.size()] = '\0';
  return true;
}

}  // namespace

static_assert(crypto_pwhash_STRBYTES == kPasswordHashMax + 1);

std::string hashPassword(std::string_view typed) {
  ensureSodium();
  std::string plain = comparedForm(typed);
  // Declared before the hashing, so that the plain text is wiped on the throw below as well.
  WipeOnExit wiped(plain);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, plain.data(), plain.size(), kOps, kMem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("Not enough memory to hash the password.");
  return out;
}

bool verifyPassword(std::string_view typed, std::string_view storedHash) {
  ensureSodium();
  char stored[crypto_pwhash_STRBYTES];
  if (!terminated(storedHash, stored)) return false;
  std::string plain = comparedForm(typed);
  WipeOnExit wiped(plain);
  return crypto_pwhash_str_verify(stored, plain.data(), plain.size()) == 0;
}

bool passwordHashIsOld(std::string_view storedHash) {
  ensureSodium();
  char stored[crypto_pwhash_STRBYTES];
  // A blank or overlong hash counts as old, as does text that libsodium cannot parse, for which it
  // returns -1.
  if (!terminated(storedHash, stored)) return true;
  return crypto_pwhash_str_needs_rehash(stored, kOps, kMem) != 0;
}

}  // namespace quarv
