// A data directory of seeded directory records for a benchmark, made once
// with the administration tool and kept for the runs after: under
// $QUARV_BENCH_DIR (else /tmp/quarv-NAME-bench), as NAME-RECORDS/. The
// benchmark's target defines QUARVADM_PATH.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace quarv::bench {

// quarvadm with these arguments in `dir`, with the settings of `dir`.
inline int runTool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::string cmd = "cd '" + dir.string() + "' && QUARV_CONFIG='" +
                    (dir / "quarvin.conf").string() + "' '" QUARVADM_PATH "'";
  for (const auto& a : args) cmd += " " + a;
  cmd += " > /dev/null";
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
      runTool(dir, {"seed", "DIRECT", "--count", std::to_string(records)}) != 0) {
    std::fprintf(stderr, "quarvadm failed\n");
    std::exit(2);
  }
  std::ofstream(done) << records << "\n";
  return dir;
}

}  // namespace quarv::bench
