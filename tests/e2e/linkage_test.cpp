// Both programs link one SQLite: SQLCipher's. Two copies in one process
// keep separate lock lists, and a close in one drops the other's locks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string libraries(const std::string& program) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("ldd '" + program + "'").c_str(), "r"), pclose);
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p.get())) out += buf;
  return out;
}

TEST(Linkage, OnlySqlcipherIsLinked) {
  for (const char* program : {QUARV3_PATH, QUARVADM_PATH}) {
    std::string libs = libraries(program);
    EXPECT_NE(libs.find("libsqlcipher"), std::string::npos) << program << "\n" << libs;
    EXPECT_EQ(libs.find("libsqlite3"), std::string::npos) << program << "\n" << libs;
  }
}

}  // namespace
