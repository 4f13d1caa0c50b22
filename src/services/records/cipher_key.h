// Keys of enciphered record files. An owner password becomes a 256-bit key
// once per run, on the first open of a file that needs it, and the key is
// kept in locked memory and shared by every file of its kind, so that
// opening a file costs no key derivation; the password is wiped as soon as
// the key is made. The database engine is handed the raw key.
//
// Two ways of deriving the key:
//   Argon2id  slow stretching (19 MiB, 2 passes, about 25 ms), for a
//             password that a person might have chosen
//   Blake2b   one keyed hash, for a long random password that is a key on
//             its own (stretching adds nothing to 190 random bits)
// Each is salted: with the installation's own salt, or, for files made
// before installations had one, with the fixed salt of those files.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace quarv::records {

enum class KeyDerivation { Argon2id, Blake2b };

class CipherKey {
 public:
  // salt: 16 bytes, or empty for the fixed salt of earlier installations.
  CipherKey(std::string password, std::string salt, KeyDerivation how);
  ~CipherKey();
  CipherKey(const CipherKey&) = delete;
  CipherKey& operator=(const CipherKey&) = delete;

  // "x'<64 hex digits>'", as the engine's key pragma takes it; derived on
  // the first call. Empty when it cannot be derived (no memory).
  const std::string& pragmaText();

 private:
  std::mutex mutex_;
  std::string password_, salt_;
  KeyDerivation how_;
  bool derived_ = false;
  std::string text_;
};

using SharedCipherKey = std::shared_ptr<CipherKey>;

}  // namespace quarv::records
