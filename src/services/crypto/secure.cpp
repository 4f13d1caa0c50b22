/*
 * Wipes secrets from memory, draws random values from libsodium's generator and closes the process
 * to core dumps and tracing. Random words and key texts are built from single draws below a bound,
 * hex texts from a block of random bytes.
 */
#include "services/crypto/secure.h"

#include <sodium.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <stdexcept>

#include "services/crypto/sodium_init.h"

namespace quarv {

void wipe(void* p, std::size_t n) {
  if (p && n) sodium_memzero(p, n);
}

void wipe(std::string& s) {
  // The whole capacity: a shorter value may have been written over a longer one.
  if (s.capacity()) {
    // Growing to the capacity makes the spare bytes part of the string without a reallocation, so
    // the old buffer itself is overwritten.
    s.resize(s.capacity());
    sodium_memzero(s.data(), s.size());
  }
  s.clear();
}

std::string randomHex(std::size_t n) {
  ensureSodium();
  std::string bytes(n, '\0');
  randombytes_buf(bytes.data(), n);
  // sodium_bin2hex also writes a NUL: n = 16 needs 33 bytes, and pop_back leaves the 32 digits.
  std::string hex(2 * n + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), n);
  hex.pop_back();
  wipe(bytes);
  return hex;
}

unsigned randomBelow(unsigned bound) {
  ensureSodium();
  return randombytes_uniform(bound);
}

std::string randomCapitalisedWord(std::size_t n) {
  std::string w;
  for (std::size_t i = 0; i < n; ++i)
    w += static_cast<char>((i == 0 ? 'A' : 'a') + randomBelow(26));
  return w;
}

std::string randomKeyText(std::size_t n) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string t;
  t.reserve(n);
  // sizeof counts the literal's NUL, so 63 - 1 = 62 characters can be drawn.
  for (std::size_t i = 0; i < n; ++i) t += kAlphabet[randomBelow(sizeof kAlphabet - 1)];
  return t;
}

void keepSecretsOutOfDumps() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace quarv
