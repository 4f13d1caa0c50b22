// A data directory of seeded directory records for a benchmark, made once
// with the administration tool and kept for the runs after: under
// $QUARV_BENCH_DIR (else /tmp/quarv-NAME-bench), as NAME-RECORDS/; and the
// tool run for a benchmark's own directories. The benchmark's target
// defines QUARVADM_PATH.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace quarv::bench {

// A word for the shell, whatever it holds.
inline std::string shellWord(std::string_view s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct ToolRun {
  std::string tool = QUARVADM_PATH;  // another build of it, to compare
  std::string input;                 // a line for its standard input
  bool quiet = true;                 // else its progress shows on standard error
};

// quarvadm with these arguments in `dir` and the settings of `dir`; what it
// prints on standard output goes nowhere. Its exit status.
inline int runTool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const ToolRun& run = {}) {
  std::string cmd = "cd " + shellWord(dir.string()) +
                    " && QUARV_CONFIG=" + shellWord((dir / "quarvin.conf").string()) + " " +
                    shellWord(run.tool) + (run.quiet ? " --quiet" : "");
  for (const auto& a : args) cmd += " " + shellWord(a);
  cmd += " > /dev/null";
  if (!run.input.empty()) cmd = "printf '%s\\n' " + shellWord(run.input) + " | (" + cmd + ")";
  return std::system(cmd.c_str());
}

inline std::filesystem::path seededDirectory(std::string_view name, long records) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("QUARV_BENCH_DIR");
  const std::string tag(name);
  fs::path root = base ? fs::path(base) : fs::path("/tmp/quarv-" + tag + "-bench");
  fs::path dir = root / (tag + "-" + std::to_string(records));
  fs::path done = dir / "seeded";
  if (fs::exists(done)) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::fprintf(stderr, "Seeding %ld directory records in %s (once) ...\n", records, dir.c_str());
  if (runTool(dir, {"init"}) != 0 ||
      runTool(dir, {"seed", "DIRECT", "--count", std::to_string(records)}, {.quiet = false}) != 0) {
    std::fprintf(stderr, "quarvadm failed\n");
    std::exit(2);
  }
  std::ofstream(done) << records << "\n";
  return dir;
}

}  // namespace quarv::bench
