// The real terminal on a pseudo-terminal of this process, read back
// through a terminal emulator.
#include "services/terminal/real_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "e2e/vterm_screen.h"
#include "services/terminal/cell_style.h"
#include "services/values/cp437.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

using testing::VtermScreen;

class PtyTerminal {
 public:
  explicit PtyTerminal(int rows = 25, int cols = 80) : screen(rows, cols) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
      throw std::runtime_error("openpty");
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    // What the emulator answers to queries goes back through the master as if typed, so
    // RealTerminal meets a terminal that replies. The callback holds this, so the object has to
    // stay where it was built.
    screen.onAnswer([this](std::string_view s) { type(s); });
  }
  ~PtyTerminal() {
    ::close(master_);
    ::close(slave_);
  }

  // The terminal type is fixed here, so the results do not hang on the TERM of the shell that runs
  // the tests.
  std::unique_ptr<RealTerminal> open() {
    RealTerminalOptions o;
    o.inFd = o.outFd = slave_;
    o.term = "xterm-256color";
    return RealTerminal::open(o);
  }

  // Everything the terminal was sent so far goes into the screen; the
  // number of bytes that were. With an action, what it sends too: it runs
  // while the output is read, so that it cannot fill the pty and block.
  std::size_t sync(const std::function<void()>& action = {}) {
    // An operating system command made up for the tests. It is written to the slave behind the
    // real output, and a pty keeps the order of bytes, so once it comes out of the master
    // everything sent before it has been read too.
    static constexpr std::string_view kMarker = "\x1b]7777;sync\x07";
    auto mark = [this] {
      if (::write(slave_, kMarker.data(), kMarker.size()) != ssize_t(kMarker.size()))
        throw std::runtime_error("write marker");
    };
    std::thread writer;
    if (action) {
      // The marker is written by the same thread as the action, after it. Written from the reading
      // thread it could overtake output that is still on its way.
      writer = std::thread([&] {
        action();
        mark();
      });
    } else {
      mark();
    }
    // Joins on each way out of sync(), the throw below included: destroying a std::thread that is
    // still joinable ends the process. It is declared after writer and so is destroyed before it.
    // Without an action writer was never started and there is nothing to join.
    struct Join {
      std::thread& t;
      ~Join() {
        if (t.joinable()) t.join();
      }
    } join{writer};
    std::string got;
    // At most 500 passes, each waiting up to 10 ms, so a missing marker ends in an exception
    // instead of a hang. The search runs over all the bytes gathered so far, because the marker
    // may arrive split between two reads.
    for (int waited = 0; got.find(kMarker) == std::string::npos && waited < 5000; waited += 10) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        char buf[65536];
        ssize_t n = ::read(master_, buf, sizeof buf);
        // The master is non-blocking: a read that yields nothing or fails adds nothing, and the
        // next pass polls again.
        if (n > 0) got.append(buf, std::size_t(n));
      }
    }
    std::size_t end = got.find(kMarker);
    if (end == std::string::npos) throw std::runtime_error("no marker");
    // The marker is cut off before the bytes are counted and fed, so an unchanged frame gives
    // exactly 0.
    got.resize(end);
    // The raw bytes of all syncs are kept as well, for checks on sequences that leave no trace on
    // the screen.
    output += got;
    screen.feed(got);
    return got.size();
  }

  // Bytes written to the master arrive as keyboard input on the slave. As the master does not
  // block, a full input queue shows as a short or failed write, which throws here rather than
  // losing keys unnoticed.
  void type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
      throw std::runtime_error("type");
  }

  // The order matters. The pty gets its new size first; then the output drawn for the old size is
  // fed to the emulator while that still has the old size; then the emulator is resized, and last
  // the signal tells the process. Raised earlier, the signal could mix output for the new size
  // into a screen of the old one.
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    ::ioctl(master_, TIOCSWINSZ, &ws);
    sync();
    screen.resize(rows, cols);
    std::raise(SIGWINCH);  // the pty has no process group to tell
  }

  // Whether typed bytes wait on the terminal side (up to 5 s for them to
  // cross the pseudo-terminal); nothing is taken.
  bool inputWaits() const {
    pollfd p{slave_, POLLIN, 0};
    return ::poll(&p, 1, 5000) > 0 && (p.revents & POLLIN);
  }

  // These flags belong to the open file, not to the descriptor, so a change made through a
  // duplicate of the slave is seen here too.
  int statusFlags() const { return ::fcntl(slave_, F_GETFL); }

  termios modes() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

  VtermScreen screen;
  std::string output;

 private:
  int master_ = -1, slave_ = -1;
};

// The attribute has the foreground in its low four bits, the background in the next three and
// blink in the top bit: 0x1F is bright white on blue.
Frame blankFrame(std::uint8_t attr = 0x07) {
  Frame f;
  for (auto& row : f)
    for (Cell& c : row) c = {' ', attr};
  return f;
}

// Row and column count from 1, as on the screen, while the frame's indexes count from 0. Each byte
// takes one cell and is a code page 437 code, not UTF-8. Nothing wraps or is cut, so the caller
// has to keep the text within the row.
void put(Frame& f, int row, int col, std::string_view text, std::uint8_t attr = 0x07) {
  for (char ch : text) f[row - 1][col - 1 + 0] = {std::uint8_t(ch), attr}, ++col;
}

// A double frame round the screen.
Frame boxFrame() {
  Frame f = blankFrame(0x1F);
  // In code page 437, 0xCD is the double horizontal line and 0xBA the double vertical one. Just
  // the character is set, so the cells keep the attribute of the blank frame.
  for (int c = 1; c <= kCols; ++c) f[0][c - 1].ch = f[kRows - 1][c - 1].ch = 0xCD;
  for (int r = 1; r <= kRows; ++r) f[r - 1][0].ch = f[r - 1][kCols - 1].ch = 0xBA;
  // The corners come last, because both loops have written to these cells.
  f[0][0].ch = 0xC9;
  f[0][kCols - 1].ch = 0xBB;
  f[kRows - 1][0].ch = 0xC8;
  f[kRows - 1][kCols - 1].ch = 0xBC;
  return f;
}

TEST(RealTerminal, DrawsEveryCodeAsItsGlyphInItsCell) {
  PtyTerminal pty;
  auto term = pty.open();
  Frame f = blankFrame();
  // Four rows of 64 codes. Code 65 goes to f[3][9], which is row 4, column 10 on the screen, where
  // the check below looks for it.
  for (int code = 0; code < 256; ++code) f[2 + code / 64][8 + code % 64].ch = std::uint8_t(code);
  // Codes below 32 sent as they are would ring, move the cursor or start a sequence. This text,
  // drawn in a later row, would then be likely to land in the wrong place.
  put(f, 10, 5, "after the control codes");
  term->present(f, {});
  pty.sync();
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(pty.screen.glyph(3 + code / 64, 9 + code % 64), cp437ToUnicode(std::uint8_t(code)))
        << "code " << code;
  }
  EXPECT_EQ(pty.screen.row(10).substr(4, 23), "after the control codes");
  EXPECT_TRUE(pty.screen.altScreen());
}

TEST(RealTerminal, PcColoursBrightnessAndBlink) {
  PtyTerminal pty;
  auto term = pty.open();
  Frame f = blankFrame();
  put(f, 1, 1, "Y", 0x1E);
  put(f, 1, 2, "B", 0x70);
  put(f, 1, 3, "R", 0xF4);
  put(f, 1, 4, "G", 0x08);
  put(f, 1, 5, "N", 0x07);
  term->present(f, {});
  pty.sync();
  struct Want {
    int col, fg, bg;
    bool blink;
  };
  // The PC counts blue as 1 and red as 4, the terminal the other way round, so the lowest and the
  // third bit of a colour change places. 0x1E has foreground 14, binary 1110, which becomes 1011
  // or 11, and background 1, which becomes 4. In 0xF4 the top bit is blink, which leaves
  // background 7.
  for (Want w : {Want{1, 11, 4, false},
                 {2, 0, 7, false},
                 {3, 1, 7, true},
                 {4, 8, 0, false},
                 {5, 7, 0, false}}) {
    VtermScreen::Look l = pty.screen.look(1, w.col);
    EXPECT_EQ(l.fg, w.fg) << w.col;
    EXPECT_EQ(l.bg, w.bg) << w.col;
    EXPECT_EQ(l.blink, w.blink) << w.col;
  }
}

TEST(RealTerminal, WritesOnlyWhatChanged) {
  PtyTerminal pty;
  auto term = pty.open();
  Frame f = boxFrame();
  term->present(f, {});
  std::size_t first = pty.sync();
  term->present(f, {});
  EXPECT_EQ(pty.sync(), 0u) << "an unchanged frame costs nothing";

  put(f, 12, 3, "Smith, John          Accounts        4711", 0x70);
  term->present(f, {});
  std::size_t oneRow = pty.sync();
  EXPECT_GT(oneRow, 0u);
  EXPECT_LT(oneRow, 200u);
  // The changed row has to cost less than a tenth of the full frame, so the limit follows the
  // frame's own size as well as the fixed 200 bytes above.
  EXPECT_LT(oneRow * 10, first);
  // row() gives UTF-8: the frame's left edge takes three bytes, then come the blank of column 2
  // and the S of column 3.
  EXPECT_EQ(pty.screen.row(12).substr(0, 3 + 2), "\u2551 S");
}

// The write calls this process makes while `action` runs.
long writesDuring(const std::function<void()>& action) {
  auto writes = [] {
    std::ifstream io("/proc/self/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
      if (name == "syscw:") return value;
    return -1L;
  };
  long before = writes();
  action();
  return writes() - before;
}

// Frames of a list screen as keys change it: rows of other text, the bar
// moved, renditions of every kind, short and long runs of changed cells.
Frame changedFrame(std::mt19937& rng, Frame f) {
  static constexpr std::uint8_t kAttrs[] = {0x1F, 0x1E, 0x70, 0x07, 0x0F, 0x8C, 0x4E, 0x08, 0xF1};
  if (rng() % 2 == 0) {  // a block of rows moved up or down, as a list scrolls
    const int by = int(rng() % 3) + 1, first = int(rng() % 6), last = kRows - 1 - int(rng() % 6);
    const int step = rng() % 2 ? by : -by;
    const Frame before = f;
    for (int r = first; r <= last; ++r) {
      int from = r + step;
      if (from >= first && from <= last) f[r] = before[from];
    }
  }
  for (int i = int(rng() % 3); i > 0; --i) {  // text moved along a row, as a number grew
    const int row = int(rng() % kRows), from = int(rng() % 60), by = int(rng() % 7) - 3;
    const auto before = f[row];
    for (int c = from; c < kCols; ++c) {
      int source = c - by;
      f[row][c] = source >= from && source < kCols ? before[source] : Cell{'9', 0x1F};
    }
  }
  const int rows = int(rng() % 16);
  for (int i = 0; i < rows; ++i) {
    int row = 1 + int(rng() % kRows), col = 1 + int(rng() % kCols);
    int width = 1 + int(rng() % (kCols - col + 1));
    std::uint8_t attr = kAttrs[rng() % std::size(kAttrs)];
    for (int c = col; c < col + width; ++c) {
      // mostly letters and blanks, now and then a line-drawing glyph
      std::uint8_t ch = rng() % 8 == 0 ? std::uint8_t(0xB0 + rng() % 48)
                                       : std::uint8_t(rng() % 4 ? 'a' + rng() % 26 : ' ');
      f[row - 1][c - 1] = {ch, rng() % 3 ? attr : kAttrs[rng() % std::size(kAttrs)]};
    }
  }
  return f;
}

TEST(RealTerminal, EachFrameLeavesInOneWriteAndShowsWhatWasPresented) {
  PtyTerminal pty;
  auto term = pty.open();
  std::mt19937 rng(5);
  Frame f = boxFrame();
  term->present(f, {});
  pty.sync();
  Cursor cursor;
  for (int round = 0; round < 200; ++round) {
    f = changedFrame(rng, f);
    if (round % 2) f = changedFrame(rng, f);
    cursor = {int(rng() % (kRows + 1)), 1 + int(rng() % kCols), rng() % 2 == 0};
    long writes = 0;  // a frame can be more than the pty holds: read it meanwhile
    pty.sync([&] { writes = writesDuring([&] { term->present(f, cursor); }); });
    EXPECT_EQ(writes, 1) << "round " << round;
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        const Cell& cell = f[r - 1][c - 1];
        CellStyle want = cellStyle(cell.attr, 256);
        VtermScreen::Look got = pty.screen.look(r, c);
        ASSERT_EQ(pty.screen.glyph(r, c), cp437ToUnicode(cell.ch)) << r << "," << c;
        ASSERT_EQ(got.fg, want.fg) << r << "," << c << " round " << round;
        ASSERT_EQ(got.bg, want.bg) << r << "," << c << " round " << round;
        ASSERT_EQ(got.blink, want.blink) << r << "," << c << " round " << round;
      }
    }
    if (cursor.row >= 1) {
      EXPECT_TRUE(pty.screen.cursorVisible());
      EXPECT_EQ(pty.screen.cursorRow(), cursor.row);
      EXPECT_EQ(pty.screen.cursorCol(), cursor.col);
    } else {
      EXPECT_FALSE(pty.screen.cursorVisible());
    }
  }
  EXPECT_EQ(writesDuring([&] { term->present(f, cursor); }), 0) << "nothing changed";
}

TEST(RealTerminal, ABellDueWhenAFrameIsPresentedGoesInTheFramesWrite) {
  PtyTerminal pty;
  auto term = pty.open();
  term->present(boxFrame(), {});
  pty.sync();
  term->beep(800, 20);  // rings at once; the next waits 0.2 s behind it
  term->beep(800, 20);
  pty.sync();
  EXPECT_EQ(pty.screen.bells(), 1);
  Frame f = boxFrame();
  put(f, 5, 5, "changed");
  // Wait until the second bell is due, then present: one write for both.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(writesDuring([&] { term->present(f, {}); }), 1);
  pty.sync();
  EXPECT_EQ(pty.screen.bells(), 2);
  EXPECT_EQ(pty.screen.row(5).substr(6, 7), "changed");  // after the frame's 3-byte glyph
}

TEST(RealTerminal, CentresTheScreenInALargerTerminal) {
  PtyTerminal pty(30, 100);
  auto term = pty.open();
  // The margins are (30 - 25) / 2 = 2 rows and (100 - 80) / 2 = 10 columns, so frame cell 1, 1
  // appears at 3, 11 and cell 25, 80 at 27, 90. The cursor is given in frame coordinates and has
  // to be shifted in the same way.
  term->present(boxFrame(), {1, 1, false});
  pty.sync();
  EXPECT_EQ(pty.screen.glyph(3, 11), U'\u2554');
  EXPECT_EQ(pty.screen.glyph(27, 90), U'\u255D');
  EXPECT_EQ(pty.screen.glyph(3, 10), U' ');
  EXPECT_EQ(pty.screen.cursorRow(), 3);
  EXPECT_EQ(pty.screen.cursorCol(), 11);
}

TEST(RealTerminal, TooSmallShowsANoticeUntilItGrows) {
  PtyTerminal pty;
  auto term = pty.open();
  term->present(boxFrame(), {});
  pty.resize(20, 60);
  // The wait gives the terminal its turn to react to the new size; 0 says that no key came, so a
  // resize is not reported as one.
  EXPECT_EQ(term->readKey(50), 0);
  pty.sync();
  EXPECT_TRUE(term->tooSmall());
  EXPECT_NE(pty.screen.text().find("needs a terminal of at least 80 x 25"), std::string::npos)
      << pty.screen.text();
  pty.type("x");  // nobody sees what it would do: dropped
  EXPECT_EQ(term->readKey(100), 0);

  pty.resize(25, 80);
  EXPECT_EQ(term->readKey(50), 0);
  pty.sync();
  EXPECT_FALSE(term->tooSmall());
  // No present() came after the terminal grew: the frame has to be drawn again from what the
  // terminal kept.
  EXPECT_EQ(pty.screen.glyph(1, 1), U'\u2554');
  EXPECT_EQ(pty.screen.glyph(25, 80), U'\u255D');
  EXPECT_EQ(pty.screen.text().find("needs a terminal"), std::string::npos);
}

TEST(RealTerminal, CursorPlaceShapeAndHiding) {
  PtyTerminal pty;
  auto term = pty.open();
  Frame f = blankFrame();
  term->present(f, {5, 10, false});
  pty.sync();
  EXPECT_EQ(pty.screen.cursorRow(), 5);
  EXPECT_EQ(pty.screen.cursorCol(), 10);
  EXPECT_TRUE(pty.screen.cursorVisible());
  EXPECT_EQ(pty.screen.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  put(f, 1, 1, "changed");  // drawing elsewhere leaves the cursor where it was put
  term->present(f, {5, 10, true});
  pty.sync();
  EXPECT_EQ(pty.screen.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(pty.screen.cursorRow(), 5);
  EXPECT_EQ(pty.screen.cursorCol(), 10);
  // Row and column 0 hide the cursor; positions on the frame start at 1.
  term->present(f, {0, 0, false});
  pty.sync();
  EXPECT_FALSE(pty.screen.cursorVisible());
}

TEST(RealTerminal, DecodesWhatIsTyped) {
  PtyTerminal pty;
  auto term = pty.open();
  struct Typed {
    std::string bytes;
    int code;
  };
  // Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z arrive as bytes because the terminal was switched out of
  // signal and flow control handling. In the longer sequences the modifier 5 is 1 plus 4 for Ctrl,
  // and 109 is the letter m. The bytes C3 A9 are é in UTF-8, which is code 130 in code page 437.
  for (const Typed& t : {Typed{"\x1bOQ", key::F(2)},
                         {"\x1b[20~", key::F(9)},
                         {"\x1b[21~", key::F(10)},
                         {"\x03", key::CtrlC},
                         {"\x13", key::ctrl('s')},
                         {"\x11", key::ctrl('q')},
                         {"\x1a", key::ctrl('z')},
                         {"\r", key::Enter},
                         {"\x1b[13;5u", key::CtrlEnter},
                         {"\x1b[27;5;109~", key::CtrlM},
                         {"\x1b[1;5D", key::CtrlLeft},
                         {"\xc3\xa9", 130},
                         {"\x7f", key::Backspace}}) {
    pty.type(t.bytes);
    // The first byte is left out of the message, so that no raw escape reaches the output of the
    // test run.
    EXPECT_EQ(term->readKey(2000), t.code) << t.bytes.substr(1);
  }
  // Nothing may be left over: a sequence decoded too short would show its tail here as one more
  // key.
  EXPECT_EQ(term->readKey(0), 0);
}

// A read that does not wait still takes a key that reached the terminal
// meanwhile (during long work nothing else reads it).
// A read that does not wait looks at the line again only a while after
// its last look.
void pastTheLastLook() {
  std::this_thread::sleep_for(std::chrono::milliseconds(RealTerminal::kLookIntervalMs + 1));
}

TEST(RealTerminal, ReadWithoutWaitingTakesAKeyTypedMeanwhile) {
  PtyTerminal pty;
  auto term = pty.open();
  EXPECT_EQ(term->readKey(0), 0);
  for (const auto& [bytes, code] : {std::pair<std::string, int>{"x", 'x'},
                                    {"\x1bOQ", key::F(2)},
                                    {"\x1b[27;5u", key::CtrlEsc}}) {
    pty.type(bytes);
    ASSERT_TRUE(pty.inputWaits()) << bytes.substr(1);
    pastTheLastLook();
    EXPECT_EQ(term->readKey(0), code) << bytes.substr(1);
    EXPECT_EQ(term->readKey(0), 0);
  }
}

TEST(RealTerminal, LoneEscapeIsEscAfterTheDelay) {
  PtyTerminal pty;
  auto term = pty.open();
  // Escape also begins the sequences of other keys, so it can be taken as Esc only after a while
  // without further bytes. The arrow key that follows shows that a whole sequence is still read as
  // one key.
  pty.type("\x1b");
  EXPECT_EQ(term->readKey(2000), key::Esc);
  pty.type("\x1b[B");
  EXPECT_EQ(term->readKey(2000), key::Down);
}

TEST(RealTerminal, RefusedCharacterBeepsAndIsNotAKey) {
  PtyTerminal pty;
  auto term = pty.open();
  // The euro sign, which code page 437 does not have, then a letter. The literal is in two pieces
  // because the a would otherwise count as a further digit of the last hex escape.
  pty.type(
      "\xe2\x82\xac"
      "a");
  EXPECT_EQ(term->readKey(2000), 'a');
  pty.sync();
  // One bell for the character, not one for each of its three bytes.
  EXPECT_EQ(pty.screen.bells(), 1);
}

TEST(RealTerminal, BeepsInARowAllRing) {
  PtyTerminal pty;
  auto term = pty.open();
  // Ten are asked for in a row, yet four ring: the other six are dropped, so a held key cannot
  // leave a long tail of bells.
  for (int i = 0; i < 10; ++i) term->beep(150, 16);
  term->readKey(1000);  // bells ring while it waits
  pty.sync();
  EXPECT_EQ(pty.screen.bells(), 4);  // the first at once, the three that waited behind it
}

TEST(RealTerminal, CloseRestoresTheTerminal) {
  PtyTerminal pty;
  // Taken before open() changes the modes; close() has to bring back these very flags.
  termios before = pty.modes();
  auto term = pty.open();
  term->present(boxFrame(), {0, 0, false});
  pty.sync();
  EXPECT_TRUE(pty.screen.altScreen());
  EXPECT_EQ(pty.screen.keyboardPushes(), 1);
  EXPECT_EQ(pty.screen.modifyOtherKeys(), 2);
  // Without these flags bytes come singly, without echo, and Ctrl-C is a key. Without the input
  // flags below, Ctrl-S and Ctrl-Q get through and Enter stays a carriage return.
  EXPECT_FALSE(pty.modes().c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(pty.modes().c_iflag & (IXON | ICRNL));
  // Standard output shares the open terminal: it must stay blocking.
  EXPECT_FALSE(pty.statusFlags() & O_NONBLOCK);

  term->close();
  pty.sync();
  EXPECT_FALSE(pty.screen.altScreen());
  // The frame was presented with the cursor hidden, so a visible one here is the work of close().
  EXPECT_TRUE(pty.screen.cursorVisible());
  EXPECT_EQ(pty.screen.keyboardPushes(), 0);
  EXPECT_EQ(pty.screen.modifyOtherKeys(), 0);
  termios after = pty.modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(pty.output.find("\x1b[?1034h"), std::string::npos) << "no eight-bit meta mode";

  term->close();            // a second time does nothing
  // The first object still exists at this point, so it is close() and not the destructor that
  // makes room for another terminal.
  auto again = pty.open();  // and the terminal can be opened again
  EXPECT_NE(again, nullptr);
}

// Closing with keepLastFrame: the frame on the normal screen where it
// stood, the cursor on the row below it (on its last row when it fills the
// terminal: nothing scrolls), nothing else written there.
struct KeptCase {
  const char* name;
  int rows, cols;
  bool keep;
  int endRows = 0, endCols = 0;  // a size to shrink to before closing
  int top = 0, left = 0;         // where frame row 1, column 1 ends up (1-based)
  int cursorRow = 0;             // 0: nothing is left on the normal screen
};

TEST(RealTerminal, KeepsTheLastFrameOnTheNormalScreenWhenAsked) {
  // Every code, and attributes of every colour, brightness and blink.
  Frame f;
  // The codes run on from row to row: row 1, column 2 (from 0) gets code 82 and attribute 7 + 26 =
  // 33. The 2000 cells go through all 256 codes more than seven times.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      f[r][c] = {std::uint8_t((r * kCols + c) & 0xFF), std::uint8_t((r * 7 + c * 13) & 0xFF)};
  // The frame's top row is half the spare rows plus 1: for 31 rows (31 - 25) / 2 + 1 = 4, and the
  // cursor goes to 4 + 25 = 29. In the exact fit that sum would be 26, past the end, so the cursor
  // stays on row 25.
  const KeptCase cases[] = {
      // name, rows, cols, keep, endRows, endCols, top, left, cursorRow
      {"exact fit", 25, 80, true, 0, 0, 1, 1, 25},          // where it stood
      {"taller", 27, 80, true, 0, 0, 2, 1, 27},             // a row above and one below
      {"larger, centred", 31, 120, true, 0, 0, 4, 21, 29},  // where it stood
      {"not asked", 27, 80, false},                         // nothing left
      {"too small at the end", 27, 80, true, 24, 80},       // nothing fits
  };
  for (const KeptCase& k : cases) {
    SCOPED_TRACE(k.name);
    PtyTerminal pty(k.rows, k.cols);
    auto term = pty.open();
    // With a different attribute in each neighbouring cell the output is long, so it is drawn from
    // the second thread while this one reads. The same goes for close() below.
    pty.sync([&] { term->present(f, {3, 4, false}); });
    term->keepLastFrame(k.keep);
    int rows = k.rows, cols = k.cols;
    if (k.endRows) {
      // No readKey() follows, so it is close() that has to cope with the smaller size.
      pty.resize(k.endRows, k.endCols);
      rows = k.endRows, cols = k.endCols;
    }
    // Marks where the output of closing begins; the check of control bytes below covers that part
    // alone.
    std::size_t leftAt = pty.output.size();
    pty.sync([&] { term->close(); });
    ASSERT_FALSE(pty.screen.altScreen());
    for (std::size_t i = leftAt; i < pty.output.size(); ++i) {
      unsigned char b = pty.output[i];
      ASSERT_FALSE(b < 0x20 && b != 0x1B && b != '\r' && b != '\n') << "control byte " << int(b);
    }
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= cols; ++c) {
        int fr = r - k.top, fc = c - k.left;
        // A cursorRow of 0 puts every cell outside the frame, so the whole screen has to be blank.
        // In the taller case row 1 gives fr = -1 and is margin, row 2 gives 0 and is the frame's
        // first row.
        bool inFrame = k.cursorRow && fr >= 0 && fr < kRows && fc >= 0 && fc < kCols;
        if (!inFrame) {
          ASSERT_EQ(pty.screen.glyph(r, c), U' ') << "row " << r << " col " << c;
          continue;
        }
        const Cell& cell = f[fr][fc];
        CellStyle st = cellStyle(cell.attr, 256);
        VtermScreen::Look l = pty.screen.look(r, c);
        ASSERT_EQ(pty.screen.glyph(r, c), cp437ToUnicode(cell.ch)) << "row " << r << " col " << c;
        ASSERT_EQ(l.fg, st.fg) << "row " << r << " col " << c;
        ASSERT_EQ(l.bg, st.bg) << "row " << r << " col " << c;
        ASSERT_EQ(l.blink, st.blink) << "row " << r << " col " << c;
      }
    }
    if (k.cursorRow) {
      EXPECT_EQ(pty.screen.cursorRow(), k.cursorRow);
      EXPECT_EQ(pty.screen.cursorCol(), 1);
    }
    // Skipped for the exact fit, where 25 is less than 1 + 25 and the cursor stands on a row of
    // the frame. A colour of -1 is the terminal's default.
    if (k.cursorRow >= k.top + kRows) {  // below the frame
      VtermScreen::Look after = pty.screen.look(k.cursorRow, 1);
      EXPECT_EQ(after.fg, -1) << "attributes reset";
      EXPECT_EQ(after.bg, -1) << "attributes reset";
    }
  }
}

TEST(RealTerminal, OnlyOneAtATime) {
  PtyTerminal pty;
  auto term = pty.open();
  // The limit holds for the process as long as term is open, whichever pty a second one would use.
  EXPECT_THROW(pty.open(), std::runtime_error);
}

}  // namespace
}  // namespace quarv
