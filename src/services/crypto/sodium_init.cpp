/*
 * Starts libsodium once per process; a failed start is remembered and throws on every call.
 */
#include "services/crypto/sodium_init.h"

#include <sodium.h>

#include <stdexcept>

namespace quarv {

void ensureSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("The cryptography library could not start.");
}

}  // namespace quarv
