// The time zone of this process (TZ) set for a while and put back: the
// tool, the clients and the libraries a test runs work in that zone.
#pragma once

#include <cstdlib>
#include <string>

namespace quarv::test {

class InZone {
 public:
  explicit InZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", zone, 1);
  }
  ~InZone() { had_ ? setenv("TZ", saved_.c_str(), 1) : unsetenv("TZ"); }
  InZone(const InZone&) = delete;
  InZone& operator=(const InZone&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

}  // namespace quarv::test
