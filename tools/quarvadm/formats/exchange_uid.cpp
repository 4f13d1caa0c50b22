/*
 * Turns the first 16 bytes of a keyed digest into UUID text, so equal purpose and subject give
 * equal text under one secret.
 */
#include "formats/exchange_uid.h"

#include <cstdint>

#include "services/crypto/keyed_digest.h"
#include "services/settings/settings.h"

namespace quarv::adm {

std::string installationUuid(std::string_view purpose, std::string_view subject) {
  Digest d = keyedDigest(settings().handoverSecret, purpose, subject);
  d[6] = std::uint8_t((d[6] & 0x0F) | 0x40);  // shaped as a random UUID
  // The top bits become 10, making this digit 8, 9, a or b.
  d[8] = std::uint8_t((d[8] & 0x3F) | 0x80);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[d[i] >> 4];
    out += kHex[d[i] & 15];
  }
  return out;
}

}  // namespace quarv::adm
