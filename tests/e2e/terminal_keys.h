// Keys as a terminal (xterm and its kin) sends them, for the tests and
// benchmarks that type into the real program through a pseudo-terminal.
#pragma once

namespace quarv::testing {

inline constexpr const char* kEnter = "\r";
inline constexpr const char* kTab = "\t";
inline constexpr const char* kEsc = "\x1b";
inline constexpr const char* kCtrlS = "\x13";
inline constexpr const char* kUp = "\x1b[A";
inline constexpr const char* kDown = "\x1b[B";
inline constexpr const char* kRight = "\x1b[C";
inline constexpr const char* kLeft = "\x1b[D";
inline constexpr const char* kHome = "\x1b[H";
inline constexpr const char* kIns = "\x1b[2~";
inline constexpr const char* kDel = "\x1b[3~";
inline constexpr const char* kPgUp = "\x1b[5~";
inline constexpr const char* kPgDn = "\x1b[6~";
inline constexpr const char* kCtrlPgUp = "\x1b[5;5~";
inline constexpr const char* kCtrlPgDn = "\x1b[6;5~";
inline constexpr const char* kCtrlEnd = "\x1b[1;5F";
inline constexpr const char* kF1 = "\x1bOP";
inline constexpr const char* kF2 = "\x1bOQ";
inline constexpr const char* kF10 = "\x1b[21~";
// As a terminal with the CSI u protocol sends them.
inline constexpr const char* kCtrlEnter = "\x1b[13;5u";
inline constexpr const char* kCtrlEsc = "\x1b[27;5u";

}  // namespace quarv::testing
