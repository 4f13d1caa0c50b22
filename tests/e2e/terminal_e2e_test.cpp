// The real terminal as a user meets it: the terminal check program in a
// pseudo-terminal under a terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "e2e/pty_session.h"
#include "e2e/restore_check.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

using namespace std::chrono_literals;
using testing::expectRestored;
using testing::PtyOptions;
using testing::PtySession;

const char* const kDemo = TERMINAL_DEMO_PATH;

// The whole first screen is there: its last cell is drawn last.
bool ready(PtySession& s, int lastRow = 25, int lastCol = 80) {
  // The corner and the title are tested in the same look at the screen, so a half-drawn frame does
  // not pass. Centred frames pass their own corner: in 31 rows by 120 columns it is at (28, 100).
  return s.waitFor([&] {
    return s.screen().glyph(lastRow, lastCol) == U'\u255D' &&
           s.text().find("QUARVIN terminal check") != std::string::npos;
  });
}

// Keys read so far, from the program's own count.
int keysRead(PtySession& s) {
  // The label is 11 characters long and atoi stops at the first non-digit, so whatever follows the
  // number in the row does no harm. A missing label counts as no keys read.
  std::string row = s.row(10);
  auto at = row.find("Keys read: ");
  return at == std::string::npos ? 0 : std::atoi(row.c_str() + at + 11);
}

int lastKey(PtySession& s) {
  std::string row = s.row(10);
  auto at = row.find("Last key: ");
  // A missing label gives -1 rather than 0, so a row not yet drawn is not taken for a key code of
  // 0.
  return at == std::string::npos ? -1 : std::atoi(row.c_str() + at + 10);
}

TEST(TerminalEndToEnd, GlyphsAndColoursAsDrawn) {
  PtySession s({kDemo});
  ASSERT_TRUE(ready(s)) << s.text();
  // Each of these line-drawing characters takes three bytes in UTF-8, so nine bytes are the first
  // three columns.
  EXPECT_EQ(s.row(1).substr(0, 9), "\u2554\u2550\u2550");
  // The code page 437 pictures for codes 1 to 31 and 127, in code order. A terminal would act on
  // many of these bytes if they were sent raw, so they must arrive as Unicode characters.
  std::string controls =
      "\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
      "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2"
      "\u25BC\u2302";
  EXPECT_NE(s.row(4).find(controls), std::string::npos) << s.row(4);
  EXPECT_NE(s.row(5).find("\u00C7\u00FC\u00E9\u00E2"), std::string::npos) << s.row(5);
  EXPECT_NE(s.row(6).find("\u2514\u2534\u252C\u251C\u2500\u253C"), std::string::npos) << s.row(6);
  EXPECT_NE(s.row(6).find("\u03B1\u00DF\u0393\u03C0"), std::string::npos) << s.row(6);
  // Right frame edge still in column 80: no glyph moved the cursor.
  for (int r = 2; r <= 24; ++r) EXPECT_EQ(s.screen().glyph(r, 80), U'\u2551') << "row " << r;

  // look() gives palette indexes in ANSI order, where red is 1 and blue is 4; PC attribute bytes
  // have these two the other way round.
  auto yellow = s.screen().look(8, 3), grey = s.screen().look(8, 20), red = s.screen().look(8, 36);
  EXPECT_EQ(yellow.fg, 11);
  EXPECT_EQ(yellow.bg, 4);
  EXPECT_EQ(grey.fg, 0);
  EXPECT_EQ(grey.bg, 7);
  EXPECT_EQ(red.fg, 1);
  EXPECT_TRUE(red.blink);
  // F10 as an xterm sends it; the program answers by ending with exit code 0.
  s.send("\x1b[21~");
  s.waitExit();
}

TEST(TerminalEndToEnd, KeysAsTheTerminalSendsThem) {
  PtySession s({kDemo});
  ASSERT_TRUE(ready(s));
  struct Typed {
    std::string bytes;
    int code;
  };
  int count = 0;
  // In these sequences the modifier parameter is one plus a bit mask, with Shift 1 and Ctrl 4, so
  // 5 means Ctrl and 2 means Shift. Ctrl-M (109 is 'm') must stay apart from Enter, a plain
  // carriage return. The two UTF-8 bytes of é must become the single code page 437 code 130.
  for (const Typed& t : {Typed{"\x1bOQ", key::F(2)},
                         {"\x1b[20~", key::F(9)},
                         {"\x1b[1;2P", key::ShiftF(1)},
                         {"\x1b[1;5D", key::CtrlLeft},
                         {"\x1b[6;5~", key::CtrlPgDn},
                         {"\x03", key::CtrlC},
                         {"\x13", key::ctrl('s')},
                         {"\x11", key::ctrl('q')},
                         {"\x1a", key::ctrl('z')},
                         {"\r", key::Enter},
                         {"\x1b[27;5;13~", key::CtrlEnter},
                         {"\x1b[109;5u", key::CtrlM},
                         {"\x1b[27;5u", key::CtrlEsc},
                         {"\x1b", key::Esc},
                         {"\xc3\xa9", 130},
                         {"\x7f", key::Backspace},
                         {"\x1b[Z", key::ShiftTab}}) {
    s.send(t.bytes);
    ++count;
    // Each key is waited for before the next is sent. This matters most for the lone Esc, which is
    // also the first byte of the longer sequences and could otherwise be joined to what follows.
    ASSERT_TRUE(s.waitFor([&] { return keysRead(s) == count; }))
        << "no key for " << t.bytes.substr(1);
    // The result is dropped on purpose: the check below then reports the code that was actually
    // shown.
    s.waitFor([&] { return lastKey(s) == t.code; }, 1s);  // the rest of the row may still come
    EXPECT_EQ(lastKey(s), t.code) << t.bytes.substr(1);
  }
  // Ctrl-Z did not suspend it, Ctrl-C did not end it, Ctrl-S did not stop output.
  EXPECT_TRUE(s.running());
  s.send("\xe2\x82\xac");  // the euro sign: refused with a beep, no key
  // Bells are counted from the start of the session, so exactly one also shows that none of the
  // keys above beeped.
  ASSERT_TRUE(s.waitFor([&] { return s.screen().bells() == 1; }));
  s.send("a");
  // One more than the table's keys: the refused euro sign must not have been counted.
  ASSERT_TRUE(s.waitFor([&] { return keysRead(s) == count + 1 && lastKey(s) == 'a'; }));
  s.send("\x1b[21~");
  auto st = s.waitExit();
  ASSERT_TRUE(st);
  EXPECT_TRUE(WIFEXITED(*st) && WEXITSTATUS(*st) == 0);
}

// A mouse report cut in two by a slow line, with a pause longer than the
// escape delay between the pieces, is one report and no typed key; so is
// the older form.
TEST(TerminalEndToEnd, AMouseReportInPiecesIsNoTyping) {
  PtySession s({kDemo});
  ASSERT_TRUE(ready(s));
  ASSERT_NE(s.screen().mouseMode(), 0);
  // The whole report is button 2, column 10, row 5, and the cut falls inside the 10. Losing the
  // first piece, or ending the report early, would therefore show as a wrong column or as typed
  // digits.
  s.send("\x1b[<2;1");
  std::this_thread::sleep_for(100ms);  // a slow line, not a synchronisation
  s.send("0;5M");
  ASSERT_TRUE(s.waitFor([&] { return s.row(14).find("Mouse: 0 2 10 5") != std::string::npos; }))
      << s.text();
  // The older form sends button, column and row as single bytes with 32 added. Button 3 there
  // means a release without saying of which button, hence the 1 and -1 expected.
  s.send(std::string("\x1b[M") + char(32 + 3) + char(32 + 7) + char(32 + 9));
  ASSERT_TRUE(s.waitFor([&] { return s.row(14).find("Mouse: 1 -1 7 9") != std::string::npos; }))
      << s.text();
  s.send("a");
  ASSERT_TRUE(s.waitFor([&] { return lastKey(s) == 'a'; }));
  // Any byte of the two reports taken for typing would push the count above one.
  EXPECT_EQ(keysRead(s), 1) << s.text();
  s.send("\x1b[21~");
  s.waitExit();
  expectRestored(s);
}

TEST(TerminalEndToEnd, KeyboardModesAskedFor) {
  PtySession s({kDemo});
  ASSERT_TRUE(ready(s));
  EXPECT_TRUE(s.screen().altScreen());
  EXPECT_EQ(s.screen().keyboardPushes(), 1);
  EXPECT_EQ(s.screen().modifyOtherKeys(), 2);
  termios t = s.modes();
  // Without ISIG, Ctrl-C and Ctrl-Z reach the program as bytes instead of raising signals; without
  // IXON the same holds for Ctrl-S and Ctrl-Q.
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_iflag & IXON);
  s.send("\x1b[21~");
  s.waitExit();
}

TEST(TerminalEndToEnd, BeepsInARow) {
  PtySession s({kDemo});
  ASSERT_TRUE(ready(s));
  s.send("B");
  EXPECT_TRUE(s.waitFor([&] { return s.screen().bells() == 3; }));
  s.send("\x1b[21~");
  s.waitExit();
}

// Every way out restores the terminal.
struct WayOut {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // Null when the way out is a signal; the signal field is 0 when it is a key.
  const char* keys;  // or a signal
  int signal;
  bool signalled;  // the program dies of a signal rather than exiting
  int result;      // exit code, or the signal it dies of
};

class TerminalRestore : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalRestore, AfterEveryWayOut) {
  const WayOut& w = GetParam();
  PtySession s({kDemo});
  ASSERT_TRUE(ready(s));
  // Without this, a program that never changed the terminal would pass the restore check at the
  // end.
  ASSERT_TRUE(s.screen().altScreen());
  if (w.keys) s.send(w.keys);
  if (w.signal) s.signal(w.signal);
  auto st = s.waitExit();
  ASSERT_TRUE(st) << "did not end";
  // A caught signal ends in an ordinary exit with 128 plus its number, 143 for SIGTERM. The crash
  // cases must still die of the signal itself, after the terminal has been put back.
  if (w.signalled) {
    ASSERT_TRUE(WIFSIGNALED(*st)) << *st;
    EXPECT_EQ(WTERMSIG(*st), w.result);
  } else {
    ASSERT_TRUE(WIFEXITED(*st)) << *st;
    EXPECT_EQ(WEXITSTATUS(*st), w.result);
  }
  expectRestored(s);
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalRestore,
                         ::testing::Values(WayOut{"EndProgram", "\x1b[21~", 0, false, 0},
                                           WayOut{"ReturnFromMain", "q", 0, false, 0},
                                           WayOut{"FatalError", "X", 0, false, 1},
                                           WayOut{"Sigterm", nullptr, SIGTERM, false,
                                                  128 + SIGTERM},
                                           WayOut{"Sighup", nullptr, SIGHUP, false, 128 + SIGHUP},
                                           WayOut{"Sigint", nullptr, SIGINT, false, 128 + SIGINT},
                                           WayOut{"Crash", "K", 0, true, SIGABRT},
                                           WayOut{"Segfault", nullptr, SIGSEGV, true, SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalEndToEnd, StopAndContinue) {
  PtySession s({kDemo});
  ASSERT_TRUE(ready(s));
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped());
  EXPECT_FALSE(s.screen().altScreen());
  EXPECT_EQ(s.screen().keyboardPushes(), 0);
  EXPECT_EQ(s.screen().mouseMode(), 0) << "mouse reports while suspended";
  EXPECT_TRUE(s.modes().c_lflag & ICANON);
  s.signal(SIGCONT);
  // The modes below are checked without waiting, so they must have been set again by the time the
  // frame's last corner is drawn.
  ASSERT_TRUE(ready(s)) << s.text();
  EXPECT_TRUE(s.screen().altScreen());
  // This is pushes less pops, so a resume that pushed twice would show 2 here.
  EXPECT_EQ(s.screen().keyboardPushes(), 1);
  EXPECT_NE(s.screen().mouseMode(), 0) << "mouse reporting not back";
  EXPECT_FALSE(s.modes().c_lflag & ICANON);
  s.send("a");
  EXPECT_TRUE(s.waitFor([&] { return lastKey(s) == 'a'; }));
  s.send("\x1b[21~");
  s.waitExit();
  expectRestored(s);
}

TEST(TerminalEndToEnd, CentredInALargerTerminal) {
  PtyOptions o;
  o.rows = 31;
  o.cols = 120;
  PtySession s({kDemo}, o);
  // The spare space is halved: (31 - 25) / 2 = 3 rows above and (120 - 80) / 2 = 20 columns to the
  // left, so the frame runs from (4, 21) to (28, 100).
  ASSERT_TRUE(ready(s, 28, 100)) << s.text();
  EXPECT_EQ(s.screen().glyph(4, 21), U'\u2554');
  EXPECT_EQ(s.screen().glyph(4, 20), U' ');
  s.send("\x1b[21~");
  s.waitExit();
}

TEST(TerminalEndToEnd, ResizeBelowAndBack) {
  PtySession s({kDemo});
  ASSERT_TRUE(ready(s));
  s.resize(20, 70);
  ASSERT_TRUE(s.waitForText("needs a terminal of at least 80 x 25")) << s.text();
  s.resize(30, 90);
  // Five spare rows halve to 2, rounded down, and ten spare columns to 5, which puts the corners
  // at (3, 6) and (27, 85).
  ASSERT_TRUE(ready(s, 27, 85)) << s.text();
  EXPECT_EQ(s.screen().glyph(3, 6), U'\u2554');
  EXPECT_EQ(s.text().find("needs a terminal"), std::string::npos);
  s.send("\x1b[21~");
  s.waitExit();
}

TEST(TerminalEndToEnd, StartedTooSmall) {
  PtyOptions o;
  // One row short is enough to be refused. The frame never appears, so the test waits for the exit
  // and not for ready().
  o.rows = 24;
  PtySession s({kDemo}, o);
  auto st = s.waitExit();
  ASSERT_TRUE(st);
  EXPECT_TRUE(WIFEXITED(*st));
  EXPECT_EQ(WEXITSTATUS(*st), 1);
  EXPECT_NE(s.text().find("This program needs a terminal of at least 80 x 25 characters."),
            std::string::npos)
      << s.text();
  EXPECT_FALSE(s.screen().altScreen());
}

}  // namespace
}  // namespace quarv
