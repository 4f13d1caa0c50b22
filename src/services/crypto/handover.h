// Hand-over tokens: how a program that has signed its user on passes that
// user to the program it starts (in QUARV_HANDOVER), so that the user is
// not asked again. A token names a user id and a level and is good until
// its expiry; it is signed with the installation's hand-over secret, so
// that nobody without the secret can make or alter one.
//
// Token text: "q1." then base64url (no padding) of
//   OFFSET  SIZE  DESCRIPTION
//        0     1  version, 1
//        1     1  level, 0 to 9
//        2     8  expiry, seconds since 1970, big-endian
//       10     1  n, length of the user id, 1 to 10
//       11     n  user id, code page 437, without trailing blanks
//   11 + n    32  HMAC-SHA256 with the secret as key over
//                 "QUARVIN hand-over" and the 11 + n bytes before
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarv {

struct HandedOverUser {
  std::string userId;  // without trailing blanks
  int level = 0;
};

// A token for the user, good for ttlSeconds from now (seconds since
// 1970). The secret is the hex text of the settings. Throws
// std::invalid_argument for a user id blank or longer than 10, a level
// outside 0 to 9, a ttl below 1 or a secret that is not hex of 16 bytes or
// more.
std::string mintHandover(std::string_view secretHex, std::string_view userId, int level,
                         long ttlSeconds, std::int64_t now);

// The user a token names, when it is well formed, signed with this secret
// and not expired at `now` (good through its expiry second); nullopt
// otherwise. A token that claims to live more than a day from now is
// refused too.
std::optional<HandedOverUser> verifyHandover(std::string_view secretHex, std::string_view token,
                                             std::int64_t now);

}  // namespace quarv
