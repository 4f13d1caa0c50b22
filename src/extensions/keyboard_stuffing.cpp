#include "extensions/keyboard_stuffing.h"

#include <vector>

#include "extensions/bios_keys.h"
#include "services/screen/keyboard.h"

namespace quarv {
namespace {
constexpr int kDrainMax = 4096;  // a key held down cannot keep PUTKBD reading
}  // namespace

void PUTKBD(std::string_view keys) {
  // Keys typed before are dropped, also those the terminal holds but the
  // queue has not taken yet (on the PC they were in the buffer already).
  flushKeys();
  for (int n = 0; n < kDrainMax && pendingKey() != 0; ++n) flushKeys();

  std::vector<int> codes;
  for (auto word : biosWordsOfStuffing(keys))
    if (int code = keyOfBiosWord(word)) codes.push_back(code);  // no code: nothing can read it
  stuffKeys(codes);
}

void CLRKCD() { setLastKey(0); }

}  // namespace quarv
