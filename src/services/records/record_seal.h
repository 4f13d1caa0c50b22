// Seals of the records of a sealed file (the access log): each record's
// seal is a keyed hash over the seal of the record before it, its own
// record pointer and its record bytes, so that a record altered, added or
// removed by anyone without the key breaks the chain at that place.
//
//   seal(n) = BLAKE2b-256(key, seal(n-1) || pointer(n) as 8 bytes LE || record(n))
//
// seal(n-1) is empty for the first record, and for a record after one
// without a seal. The key is derived from a secret of the installation.
#pragma once

#include <string>
#include <string_view>

namespace quarv::records {

// The seal key of a secret of at least 16 bytes (domain-separated from
// every other use of the secret); empty when the secret is too short.
std::string sealKeyOf(std::string_view secret);

std::string sealOf(std::string_view key, std::string_view previous, long long pointer,
                   std::string_view record);

// The code that proves an anchor of a sealed file (how far its seal has
// come) was written by a holder of the seal key:
//
//   code = BLAKE2b-256(key, "anchor" || name || from as 8 bytes LE
//                      || last as 8 bytes LE || head)
//
// name is the sealed file's name ("LOG"), from and last the pointers of
// the first and the newest record the anchor covers, head the seal of the
// newest.
std::string anchorCodeOf(std::string_view key, std::string_view name, long long from,
                         long long last, std::string_view head);

}  // namespace quarv::records
