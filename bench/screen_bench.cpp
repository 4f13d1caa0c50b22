// The CPU cost of the screen layer per keystroke: a key read from the
// terminal, handled by ACCEPT in a field, and the changed frame composed
// and handed to the (headless) terminal. The reference is one bare frame
// presentation after a one-cell change, measured in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "services/screen/console.h"
#include "services/screen/open_screen.h"
#include "services/terminal/headless_terminal.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

constexpr int kBatch = 64;  // keys per ACCEPT; the last one is alerted and ends it

// A form of the usual size: frame, dividers, prompts and eight fields.
struct Form {
  std::array<Text<20>, 8> values{};
  Screen screen;
  Form() {
    screen = Screen{.rows = 20,
                    .cols = 60,
                    .attr = 0x1F,
                    .items = {Box{}, Divider{.row = 3}, Divider{.row = 18}}};
    for (int i = 0; i < 8; ++i) {
      screen.items.push_back(
          Label{.row = 5 + i, .col = 4, .text = "Field " + std::to_string(i + 1) + ":"});
      screen.items.push_back(Entry{.row = 5 + i, .col = 16, .var = values[i], .attr = 0x1E});
    }
  }
};

void BM_PresentReference(benchmark::State& state) {
  HeadlessTerminal term;
  attachTerminal(&term);
  Form form;
  OpenScreen scr(form.screen);
  int i = 0;
  for (auto _ : state) {
    write(1, 1, std::string(1, static_cast<char>('a' + (i++ & 15))));
    present();
  }
  attachTerminal(nullptr);
}
BENCHMARK(BM_PresentReference);

void BM_EntryKeystroke(benchmark::State& state) {
  HeadlessTerminal term;
  attachTerminal(&term);
  Form form;
  OpenScreen scr(form.screen);
  alert(key::F(5));
  std::vector<int> batch;
  for (int i = 0; i < kBatch - 1; ++i) batch.push_back(i % 2 ? key::Backspace : 'a' + i % 26);
  batch.push_back(key::F(5));
  for (auto _ : state) {
    term.keys(batch);
    scr.accept();
  }
  if (term.keysLeft() != 0) state.SkipWithError("ACCEPT ended before the batch did");
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["frames_per_key"] =
      static_cast<double>(term.presents()) / static_cast<double>(state.iterations() * kBatch);
  attachTerminal(nullptr);
}
BENCHMARK(BM_EntryKeystroke);

void BM_ListKeystroke(benchmark::State& state) {
  HeadlessTerminal term;
  attachTerminal(&term);
  Byte bar = 1;
  Screen s{.row = 1,
           .col = 1,
           .items = {Box{}, List{.row = 7, .col = 2, .cols = 77, .count = 16, .index = bar}}};
  OpenScreen scr(s);
  for (int r = 7; r <= 22; ++r) write(r, 3, "Surname     Firstname  DEPARTMENT    555-0100");
  alert(key::F(5));
  std::vector<int> batch;
  for (int i = 0; i < kBatch - 1; ++i) batch.push_back(i % 30 < 15 ? key::Down : key::Up);
  batch.push_back(key::F(5));
  for (auto _ : state) {
    bar = 1;
    term.keys(batch);
    scr.accept();
  }
  if (term.keysLeft() != 0) state.SkipWithError("ACCEPT ended before the batch did");
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["frames_per_key"] =
      static_cast<double>(term.presents()) / static_cast<double>(state.iterations() * kBatch);
  attachTerminal(nullptr);
}
BENCHMARK(BM_ListKeystroke);

}  // namespace
}  // namespace quarv

BENCHMARK_MAIN();
