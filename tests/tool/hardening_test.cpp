// The built programs carry the release build's hardening: a stack
// protector, fortified library calls, relocations read-only after start-up
// (full RELRO) and every symbol bound at start-up. readelf tells.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace quarv {
namespace {

std::string readelf(const std::string& options, const char* program) {
  std::string out;
  const std::string command = "readelf " + options + " '" + program + "' 2>&1";
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << command << "\n" << out;
  }
  return out;
}

TEST(BuildHardening, BothProgramsAreHardened) {
#ifndef NDEBUG
  GTEST_SKIP() << "a debug build: the hardening is the release builds'";
#endif
  for (const char* program : {QUARV3_PATH, QUARVADM_PATH}) {
    SCOPED_TRACE(program);
    const std::string headers = readelf("-lW", program);
    EXPECT_NE(headers.find("GNU_RELRO"), std::string::npos) << headers;
    const std::string dynamic = readelf("-dW", program);
    EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << dynamic;
    EXPECT_TRUE(std::regex_search(dynamic, std::regex(R"(FLAGS_1\).*\bNOW\b)"))) << dynamic;
    const std::string symbols = readelf("--dyn-syms -W", program);
    EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos);
    // Fortified calls go to the checking variants: __snprintf_chk and the like.
    EXPECT_TRUE(std::regex_search(symbols, std::regex(R"(__\w+_chk@)"))) << "no fortified call";
  }
}

}  // namespace
}  // namespace quarv
