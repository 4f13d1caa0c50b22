// Signals while the real terminal is open (used by real_terminal.cpp
// alone). Handlers do only what is safe in a handler:
//
//   SIGTERM, SIGHUP, SIGINT   note the signal and wake the key wait, which
//                             ends the program normally; a second one
//                             ends it at once, as a crash does
//   SIGWINCH, SIGCONT         note it and wake the key wait
//   SIGTSTP                   leave the terminal as a crash does, stop,
//                             and on continuing enter it again
//   SIGSEGV, SIGBUS, SIGFPE,  write the precomputed reset bytes, put back
//   SIGILL, SIGABRT, SIGQUIT  the terminal modes, and die of the signal
//                             as if nothing had been caught
#pragma once

#include <termios.h>

#include <string_view>

namespace quarv::terminal_signals {

// Takes over the signals above (before the terminal library starts, so
// that it leaves them to us). cooked: the modes to put back on leaving.
void install(int ttyFd, const termios& cooked);

// What leaves the terminal (rmcup, cnorm ...) and what enters it again
// with the program's own modes; at most 512 bytes each.
void setLeaveBytes(std::string_view bytes);
void setEnterBytes(std::string_view bytes, const termios& raw);

// Back to the handlers that were there before install().
void uninstall();

// The termination signal noted, 0 when none.
int termination();
bool takeResize();
bool takeContinued();

// Becomes readable when a handler noted something.
int wakeFd();
void drainWake();

}  // namespace quarv::terminal_signals
