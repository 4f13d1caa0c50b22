// Echo switched off on a terminal while a password is typed. The terminal
// gets its modes back when the guard ends and also when a signal ends the
// tool meanwhile (the signal then takes its usual course); only SIGKILL,
// which no program can catch, leaves it as it was.
#pragma once

#include <signal.h>
#include <termios.h>

namespace quarv::adm {

class EchoOff {
 public:
  explicit EchoOff(int fd);
  ~EchoOff();
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  struct sigaction before_[32];
};

}  // namespace quarv::adm
