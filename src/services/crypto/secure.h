// Secrets in memory and random values, on libsodium.
#pragma once

#include <cstddef>
#include <string>

namespace quarv {

// Overwrites memory that held a secret, in a way the compiler keeps.
void wipe(void* p, std::size_t n);
void wipe(std::string& s);  // the bytes, then empties it

// Keeps the secrets this process holds out of core files and away from
// other processes of the same user: no core dump (also not through a
// crash handler that ignores the size limit), no debugger attaching, and
// /proc/PID/environ and /proc/PID/mem readable only by the system's
// administrator. The first thing each program does.
void keepSecretsOutOfDumps();

// Wipes a string when it goes out of scope.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::string& s) : s_(s) {}
  ~WipeOnExit() { wipe(s_); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::string& s_;
};

// n random bytes as 2n lower-case hex digits.
std::string randomHex(std::size_t n);
// A random number from 0 to bound - 1, without bias.
unsigned randomBelow(unsigned bound);
// A capital and n - 1 small letters, chosen at random: "Qmvkre".
std::string randomCapitalisedWord(std::size_t n);
// n letters and digits chosen at random (5.95 bits each): a password that
// is a key on its own when n is 32 or more.
std::string randomKeyText(std::size_t n);

}  // namespace quarv
