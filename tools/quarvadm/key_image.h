// The value of a record's key as bytes whose order is the key's order:
// text components in full width, in capitals where the key folds case;
// numbers big-endian with the sign bit flipped. The tool uses it to find
// duplicates before it writes and to check key order.
#pragma once

#include <optional>
#include <string>

#include "services/records/layout.h"

namespace quarv::adm {

// nullopt when the key leaves this record out (all components blank or
// zero, for a key that leaves blank entries out; a text of zero bytes is
// blank too).
std::optional<std::string> keyImage(const FileLayout& layout, const KeyDef& key,
                                    const char* record);

}  // namespace quarv::adm
