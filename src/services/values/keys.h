// Key codes. Every key press reaches a procedure as one 16-bit code:
// 32 to 255 are the typed character itself (code page 437), the rest are
// the named codes below. This header includes nothing of ours.
#pragma once

namespace quarv::key {

inline constexpr int Esc = 256, Enter = 257, Backspace = 258, Tab = 259;
inline constexpr int Home = 261, Up = 262, PgUp = 263, GreyMinus = 264;
inline constexpr int Left = 265, Right = 266, GreyPlus = 267, End = 268;
inline constexpr int Down = 269, PgDn = 270, Ins = 271, Del = 272;
inline constexpr int ShiftEsc = 273, ShiftEnter = 274, ShiftBackspace = 275;
inline constexpr int ShiftTab = 276, ShiftGreyMinus = 277, ShiftGreyPlus = 278;
inline constexpr int CtrlEsc = 279, CtrlEnter = 280, CtrlBackspace = 281;
inline constexpr int CtrlHome = 283, CtrlPgUp = 284, CtrlLeft = 285;
inline constexpr int CtrlRight = 286, CtrlEnd = 287, CtrlPgDn = 288;
inline constexpr int ShiftSpace = 289, CtrlSpace = 290;

// Ctrl-A .. Ctrl-Z are 577 .. 602.
constexpr int ctrl(char letter) { return 577 + (letter | 0x20) - 'a'; }
inline constexpr int CtrlC = ctrl('c'), CtrlM = ctrl('m');

// F1 .. F10 and their Ctrl, Alt and Shift forms; n is 1 .. 10.
constexpr int F(int n) { return 2048 + n; }
constexpr int CtrlF(int n) { return 2560 + n; }
constexpr int AltF(int n) { return 3072 + n; }
constexpr int ShiftF(int n) { return 3584 + n; }

constexpr bool isCharacter(int code) { return code >= 32 && code <= 255; }

// The pointer (the mouse's point-and-click): a press of the left button at
// a cell of the screen (row 1 .. 25, column 1 .. 80), and the turns of the
// wheel. They are no keys of the keyboard: ACCEPT turns them into what
// they point at, ASK passes over them (services/screen/keyboard.h).
inline constexpr int WheelUp = 0x10000, WheelDown = 0x10001;
constexpr int point(int row, int col) { return 0x10000 + row * 256 + col; }
constexpr bool isPointer(int code) { return code >= 0x10000; }
constexpr bool isWheel(int code) { return code == WheelUp || code == WheelDown; }
constexpr int pointRow(int code) { return (code - 0x10000) / 256; }
constexpr int pointCol(int code) { return (code - 0x10000) % 256; }

}  // namespace quarv::key
