// Keyed digests for values that must be stable within one installation and
// unforgeable outside it (identifiers handed to other programs): the
// HMAC-SHA256 of a message under a secret of the settings.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quarv {

using Digest = std::array<std::uint8_t, 32>;

// secretHex: a secret of the settings as hex digits (16 bytes or more);
// std::invalid_argument otherwise. The domain keeps digests made for one
// purpose apart from those made for another with the same secret.
Digest keyedDigest(std::string_view secretHex, std::string_view domain, std::string_view message);

}  // namespace quarv
