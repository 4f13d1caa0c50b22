// GODOS, BOOT, COMMAND_LINE and ENVIRONMENT: the program's own process.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "extensions/dos1.h"
#include "services/values/program_end.h"

extern char** environ;

namespace quarv {
namespace {

// Held in a function so that the list is built on first use, whatever the order of static
// start-up.
std::vector<std::string>& arguments() {
  static std::vector<std::string> args;
  return args;
}

constexpr std::size_t kCommandTailMax = 127;
constexpr std::size_t kEnvNameMax = 255, kEnvValueMax = 128;

char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void GODOS(int exitCode) { endProgram(exitCode & 0xFF); }

void BOOT() {
  // The handlers run before the flush so that what they write through stdio also goes out; execv
  // would discard unflushed buffers.
  runEndHandlers();
  std::fflush(nullptr);
  std::vector<std::string> args = arguments();
  if (args.empty()) args.push_back("/proc/self/exe");
  std::vector<char*> argv;
  // argv points into args, which must stay unchanged until execv.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv("/proc/self/exe", argv.data());
  _exit(1);  // the end handlers have run: nothing is left to put right
}

void setCommandLine(int argc, const char* const* argv) { arguments().assign(argv, argv + argc); }

std::string COMMAND_LINE() {
  const auto& args = arguments();
  std::string tail;
  for (std::size_t i = 1; i < args.size(); ++i) tail += ' ' + args[i];
  // Cut before trimming, so a blank that the cut leaves at the end is removed too.
  if (tail.size() > kCommandTailMax) tail.resize(kCommandTailMax);
  while (!tail.empty() && tail.back() == ' ') tail.pop_back();
  return tail;
}

std::string ENVIRONMENT(std::string_view name) { return ENVIRONMENT(name, environ); }

std::string ENVIRONMENT(std::string_view name, const char* const* environment) {
  // The length is tested before trailing blanks are removed, so they count towards the 255.
  if (name.size() > kEnvNameMax || environment == nullptr) return "";
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string wanted;
  for (char c : name) wanted += capital(c);
  // The closing '=' makes the whole name match: PATH= does not find PATHX=1.
  if (wanted.empty() || wanted.back() != '=') wanted += '=';

  for (const char* const* e = environment; *e != nullptr; ++e) {
    std::string_view entry(*e);
    if (entry.size() < wanted.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < wanted.size() && match; ++i) match = capital(entry[i]) == wanted[i];
    if (!match) continue;
    std::string_view value = entry.substr(wanted.size());
    // The first matching entry decides; a value of 129 characters gives an empty text rather than
    // a cut one.
    return value.size() > kEnvValueMax ? "" : std::string(value);
  }
  return "";
}

}  // namespace quarv
