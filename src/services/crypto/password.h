// User passwords, kept only as salted Argon2id hashes (libsodium's
// crypto_pwhash_str, interactive limits: 64 MiB, 2 passes) of the password
// in its compared form: without trailing blanks and in capitals (upper() of
// services/values/text.h), so that "secret", "SECRET " and "Secret" are
// one password, as the sign-on compares them. The blank password is a
// password like any other: its hash is that of "", and Enter alone
// matches it.
//
// The hash string names its algorithm, limits and salt, is at most 127
// characters and holds no blank, so it fits USR:PWHASH (128) as a text.
#pragma once

#include <string>
#include <string_view>

namespace quarv {

inline constexpr std::size_t kPasswordHashMax = 127;

// The hash of a typed password (code page 437 bytes, blank-padded or not).
// Throws std::runtime_error when the memory for the hash cannot be had.
std::string hashPassword(std::string_view typed);

// Whether the typed password is the one whose hash is stored. A blank or
// malformed hash matches nothing.
bool verifyPassword(std::string_view typed, std::string_view storedHash);

// Whether a stored hash was made with other limits than hashPassword uses
// now, so that it should be made again at the next sign-on.
bool passwordHashIsOld(std::string_view storedHash);

}  // namespace quarv
