// Keys of enciphered record files. An owner password is turned into a
// 256-bit key once per run (Argon2id, about 25 ms) and kept in locked
// process memory, so that opening a file costs no key derivation; the
// database engine is handed the raw key.
#pragma once

#include <string>

namespace quarv::records {

// "x'<64 hex digits>'": the raw key of the password, as the engine's key
// pragma takes it. Empty when the key could not be derived (no memory).
const std::string& rawKeyFor(const std::string& password);

}  // namespace quarv::records
