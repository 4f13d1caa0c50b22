// The whole start-up as a user waits for it: from starting build/quarv3 in
// a pseudo-terminal to the first screen that waits for a key (the
// sign-on), on a data directory with the seven files of the demonstration
// seeded. The reference, measured in the same run, is the terminal check
// program: a bare start of the terminal layer to its first screen.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "e2e/installation.h"
#include "e2e/pty_session.h"

namespace {

using quarv::testing::Installation;
using quarv::testing::PtyOptions;
using quarv::testing::PtySession;
using Clock = std::chrono::steady_clock;

// Settings as installations made them before keys were derived by a keyed
// hash: short owner passwords, stretched with the fixed salt.
void useStretchedKeys(const Installation& i) {
  std::ifstream in(i.config());
  std::string line, text;
  while (std::getline(in, line)) {
    if (line.starts_with("cipher.")) continue;
    if (line.starts_with("password.data")) line = "password.data = Harbor";
    if (line.starts_with("password.user")) line = "password.user = Lanterns";
    text += line + "\n";
  }
  in.close();
  std::ofstream(i.config(), std::ios::trunc) << text;
}

std::unique_ptr<Installation> makeDemo(bool stretched) {
  auto i = std::make_unique<Installation>();
  if (stretched) useStretchedKeys(*i);
  i->addUser("OPERATOR", 1, "secret");
  for (auto [name, count] : {std::pair{"DIRECT", 500},
                             {"MISCNBRS", 40},
                             {"REFERENC", 30},
                             {"ADDRESS", 150},
                             {"APPTS", 90}})
    i->tool({"seed", name, "--count", std::to_string(count), "--seed", "1"});
  // The log exists as after a first run.
  PtySession s({QUARV3_PATH}, {.cwd = i->dir().string(), .env = i->env()});
  s.waitForText("MARROWGATE");
  s.send("\x1b");
  s.waitExit();
  return i;
}

Installation& stretchedDemo() {
  static std::unique_ptr<Installation> inst = makeDemo(true);
  return *inst;
}

Installation& demo() {
  static std::unique_ptr<Installation> inst = makeDemo(false);
  return *inst;
}

void timeToFirstScreen(benchmark::State& state, const char* program, const char* text,
                       const char* quit, Installation& inst = demo()) {
  for (auto _ : state) {
    auto start = Clock::now();
    PtySession s({program}, {.cwd = inst.dir().string(), .env = inst.env()});
    if (!s.waitForText(text)) state.SkipWithError("no first screen");
    auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(elapsed);
    s.send(quit);
    s.waitExit();
  }
}

void BM_ProgramToSignOn(benchmark::State& state) {
  timeToFirstScreen(state, QUARV3_PATH, "MARROWGATE APPLICATION SECURITY CONTROL", "\x1b");
}
// The same with the settings of installations made before: every key
// stretched (Argon2id) at start-up.
void BM_ProgramToSignOnStretchedKeys(benchmark::State& state) {
  timeToFirstScreen(state, QUARV3_PATH, "MARROWGATE APPLICATION SECURITY CONTROL", "\x1b",
                    stretchedDemo());
}
void BM_TerminalCheckToFirstScreen(benchmark::State& state) {
  timeToFirstScreen(state, TERMINAL_DEMO_PATH, "QUARVIN terminal check", "\x1b[21~");
}

BENCHMARK(BM_ProgramToSignOn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProgramToSignOnStretchedKeys)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_TerminalCheckToFirstScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
