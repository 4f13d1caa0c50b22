// Private to services/crypto: libsodium is set up once before first use.
#pragma once

namespace quarv {

void ensureSodium();

}  // namespace quarv
