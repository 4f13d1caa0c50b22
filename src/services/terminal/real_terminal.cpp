#include "services/terminal/real_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/terminal/bell_pacer.h"
#include "services/terminal/cell_style.h"
#include "services/terminal/key_decoder.h"
#include "services/terminal/terminal_signals.h"
#include "services/terminal/terminfo_keys.h"
#include "services/values/cp437.h"
#include "services/values/program_end.h"

namespace quarv {

namespace sig = terminal_signals;
using Clock = std::chrono::steady_clock;

namespace {

// The keyboard modes we ask for and how they are undone: push flag 1
// (report ambiguous keys as CSI u) on the protocol's stack and pop it;
// modifyOtherKeys level 2, and back to the terminal's initial level.
constexpr std::string_view kKeyboardOn = "\x1b[>1u\x1b[>4;2m";
constexpr std::string_view kKeyboardOff = "\x1b[<u\x1b[>4m";

// Synchronized output (DEC mode 2026): terminals that know it show an
// update only when it is complete, which the library, writing an update
// in many pieces, cannot promise. Others ignore the mode.
constexpr std::string_view kUpdateBegin = "\x1b[?2026h", kUpdateEnd = "\x1b[?2026l";

// Mouse reporting: presses and releases (1000), motion while a button is
// down (1002), any motion (1003), in the SGR form (1006). A terminal takes
// the last tracking mode it knows, so one without 1003 keeps button
// motion; one without 1006 answers in the X10 form. Terminals that do not
// take modern requests get presses and releases alone.
constexpr std::string_view kMouseOnModern = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOnPlain = "\x1b[?1000h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// How long the rest of a mouse report that came in pieces is waited for
// before its start is dropped.
constexpr int kReportRestMs = 500;
// A read that does not wait looks at the terminal at most this often: work
// that asks after a waiting key at every row it reads (a page rebuilt row
// by row) then costs no system call a row, and a key typed meanwhile is
// still seen this soon.
constexpr auto kLookInterval = std::chrono::milliseconds(RealTerminal::kLookIntervalMs);

// Terminals that read these requests (and the update mode) as something
// else: the Linux console restores the cursor on CSI u.
bool takesModernRequests(std::string_view term) {
  for (std::string_view p :
       {"linux", "vt", "ansi", "cons", "dumb", "sun", "pcansi", "mach", "hurd", "wsvt"})
    if (term.starts_with(p)) return false;
  return true;
}

// A terminfo string without its padding ($<5>), for writing it raw.
std::string withoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; p && *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool isCapability(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

std::string capability(const char* name) {
  const char* s = tigetstr(name);
  return isCapability(s) ? withoutPadding(s) : std::string();
}

// Parameterised ones; empty when the terminal lacks them.
std::string capability(const char* name, int p1) {
  const char* s = tigetstr(name);
  return isCapability(s) ? withoutPadding(tiparm(s, p1)) : std::string();
}

std::string capability(const char* name, int p1, int p2) {
  const char* s = tigetstr(name);
  return isCapability(s) ? withoutPadding(tiparm(s, p1, p2)) : std::string();
}

// DECSCUSR-style cursor shape through the Ss capability.
std::string cursorShape(int shape) {
  const char* ss = tigetstr("Ss");
  if (ss == nullptr || ss == reinterpret_cast<const char*>(-1)) return {};
  const char* s = tiparm(ss, shape);
  return s ? std::string(s) : std::string();
}

// The glyph as UTF-8; a control character (which the code page table
// never gives) as a blank, so that cell data cannot move the cursor.
void appendGlyph(std::string& out, char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF) c = U' ';
  appendUtf8(out, c);
}

bool utf8Locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// Wide characters need a UTF-8 character type; the rest of the locale
// (numbers, dates) stays "C" for the program.
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

RealTerminal* gOpen = nullptr;
bool gAtExitRegistered = false;
bool gEnding = false;  // endProgram was called for a signal or a hang-up

[[noreturn]] void endForSignal(int sig) {
  gEnding = true;
  endProgram(128 + sig);
}

int msUntil(Clock::time_point t, Clock::time_point now) {
  if (t == Clock::time_point::max()) return -1;
  if (t <= now) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
  return int(std::min<long long>(ms, 1 << 30));
}

}  // namespace

std::optional<TerminalSize> terminalSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return std::nullopt;
  return TerminalSize{ws.ws_row, ws.ws_col};
}

std::string terminalProblem() {
  int fd = -1;
  bool own = false;
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    fd = STDOUT_FILENO;
  } else {
    fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    own = fd >= 0;
  }
  std::string problem;
  if (fd < 0) {
    problem = "This program must be started in a terminal.";
  } else {
    const char* term = std::getenv("TERM");
    auto size = terminalSize(fd);
    if (term == nullptr || *term == '\0') {
      problem = "The terminal type is not known: TERM is not set.";
    } else if (!terminalTypeKnown(term)) {
      problem = std::string("The terminal type \"") + term + "\" is not known here.";
    } else {
      if (!size || size->rows < kRows || size->cols < kCols) {
        problem = kTerminalTooSmall;
        if (size && size->rows > 0)
          problem += " This one has " + std::to_string(size->cols) + " x " +
                     std::to_string(size->rows) + ".";
      }
    }
  }
  if (own) ::close(fd);
  return problem;
}

void requireUsableTerminal() {
  std::string problem = terminalProblem();
  if (problem.empty()) return;
  std::fprintf(stderr, "%s\n", problem.c_str());
  std::exit(1);
}

struct RealTerminal::Impl {
  int inFd = -1, outFd = -1, ownFd = -1;
  FILE* inFile = nullptr;
  FILE* outFile = nullptr;
  SCREEN* screen = nullptr;
  bool open = false;
  bool keyboardProtocols = false;
  bool modern = false;  // the terminal takes modern requests
  int endHandler = 0;

  int colours = 0;

  int rows = 0, cols = 0, top = 0, left = 0;
  bool small = false;
  bool keepFrame = false;  // closing draws the last frame on the normal screen

  Frame wanted{};
  Cursor wantedCursor{};
  bool haveWanted = false;
  Frame shown{};
  bool shownValid = false;                          // shown is what the terminal holds
  std::array<std::bitset<kCols>, kRows> unknown{};  // of those, cells the terminal lost
  int shownShape = -1;                              // 0 overwrite, 1 insert, -1 not known
  int shownVisible = -1;                            // cursor shown: 1, hidden: 0, not known: -1
  std::string shapeInsert, shapeOverwrite, shapeReset;

  bool mouseCapable = false;       // the description has a mouse key (kmous)
  MouseSink* mouseSink = nullptr;  // reporting is on while set

  KeyTable keys;
  std::string input;
  std::size_t inputAt = 0;  // input before this is decoded
  Clock::time_point lastByte{};
  Clock::time_point lastLook{};  // when poll() last returned
  BellPacer bells;

  // ---- drawing ----
  //
  // The library keeps the terminal description, the modes and the keys;
  // the frames are drawn here. The library sends an update in many pieces
  // (one write at every cursor move), so each frame is made in `out` and
  // leaves in one write: only the cells that differ from what the
  // terminal shows, the moves between them, the renditions, the cursor.

  std::string out;  // what goes out with the next write

  // Terminfo strings, looked up once when the terminal opens.
  // Cursor address; column on the row; rows down and up; a scroll region.
  // All but the first may be missing.
  const char *cupFormat = nullptr, *hpaFormat = nullptr, *cudFormat = nullptr, *cuuFormat = nullptr,
             *csrFormat = nullptr, *insertFormat = nullptr, *deleteFormat = nullptr;
  std::string carriageReturn, left1, scrollUp, scrollDown;  // cr, cub1, ind, ri
  std::string sgr0, bold, blink, reverse, civis, cnorm, clearScreen, bell;
  std::string setaf[16], setab[8];
  bool lastCellScrolls = false;  // writing the bottom-right cell scrolls the screen
  CellStyle styles[256];         // of each attribute

  // What the terminal is known to have: the cursor (-1: not known, as
  // after writing the last column) and the rendition.
  int atRow = -1, atCol = -1;
  CellStyle style;
  bool styleKnown = false;

  void lookUpStrings() {
    auto format = [](const char* name) {
      const char* f = tigetstr(name);
      return isCapability(f) ? f : nullptr;
    };
    cupFormat = format("cup");
    ansiAddress = cupFormat && std::string_view(cupFormat) == "\x1b[%i%p1%d;%p2%dH";
    hpaFormat = format("hpa");
    cudFormat = format("cud");
    cuuFormat = format("cuu");
    csrFormat = format("csr");
    insertFormat = format("ich");
    deleteFormat = format("dch");
    carriageReturn = capability("cr");
    left1 = capability("cub1");
    scrollUp = capability("ind");
    scrollDown = capability("ri");
    sgr0 = capability("sgr0");
    bold = capability("bold");
    blink = capability("blink");
    reverse = capability("rev");
    civis = capability("civis");
    cnorm = capability("cnorm");
    clearScreen = capability("clear");
    bell = capability("bel");
    if (bell.empty()) bell = capability("flash");
    for (int c = 0; c < 16 && c < colours; ++c) setaf[c] = capability("setaf", c);
    for (int c = 0; c < 8 && c < colours; ++c) setab[c] = capability("setab", c);
    lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    for (int a = 0; a < 256; ++a) styles[a] = cellStyle(std::uint8_t(a), colours);
  }

  // Writes out what was made; the frame's bytes in one write (more only
  // when the terminal takes less at a time).
  void writeOut() {
    std::string_view s = out;
    while (!s.empty()) {
      ssize_t n = ::write(outFd, s.data(), s.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      s.remove_prefix(std::size_t(n));
    }
    out.clear();
  }

  // Raw control strings, sent at once.
  void send(std::string_view s) {
    out += s;
    writeOut();
  }

  // A frame's bytes, made in out after `from`, inside the synchronized
  // update where the terminal knows it, then everything in one write.
  void endFrame(std::size_t from) {
    if (modern && out.size() > from) {
      out.insert(from, kUpdateBegin);
      out += kUpdateEnd;
    }
    writeOut();
  }

  static void appendFormatted(std::string& to, const char* format, int p1, int p2 = 0) {
    const char* s = tiparm(format, p1, p2);
    if (s == nullptr) return;
    if (std::strstr(s, "$<") == nullptr) {
      to += s;
    } else {
      to += withoutPadding(s);
    }
  }

  // The moves already made, by their parameters (a frame makes the same
  // ones again and again): addresses at row * cols + col, the others at
  // their one parameter; the addresses are emptied when the size changes.
  std::vector<std::string> cups, hpas, cuds, cuus;
  // Most terminals take the ANSI cursor address: it is made at once, which
  // costs less than reading it back from memory that the frames between
  // have long pushed out of the processor's caches.
  bool ansiAddress = false;
  char madeAddress[16];
  std::string_view cursorAddress(int row, int col) {
    if (!ansiAddress) return cached(cups, std::size_t(row * cols + col), cupFormat, row, col);
    char *p = madeAddress, *end = madeAddress + sizeof madeAddress;
    *p++ = '\x1b', *p++ = '[';
    p = std::to_chars(p, end, row + 1).ptr;
    *p++ = ';';
    p = std::to_chars(p, end, col + 1).ptr;
    *p++ = 'H';
    return {madeAddress, std::size_t(p - madeAddress)};
  }
  static std::string_view cached(std::vector<std::string>& cache, std::size_t at,
                                 const char* format, int p1, int p2 = 0) {
    if (at >= cache.size()) cache.resize(at + 1);
    if (cache[at].empty()) appendFormatted(cache[at], format, p1, p2);
    return cache[at];
  }

  // The cursor to a cell of the terminal (0-based), the shortest way of
  // those at hand: an address, or from where it stands a move along the
  // row, one down or up and one along.
  void moveTo(int row, int col) {
    if (row == atRow && col == atCol) return;
    std::string_view address;
    if (cupFormat) address = cursorAddress(row, col);
    std::string_view down, along;
    int back = 0;  // cub1 times
    bool relative = atRow >= 0;
    if (relative && row != atRow) {
      const char* f = row > atRow ? cudFormat : cuuFormat;
      const int by = row > atRow ? row - atRow : atRow - row;
      if (f) down = cached(row > atRow ? cuds : cuus, std::size_t(by), f, by);
      relative = !down.empty();
    }
    if (relative && col != atCol) {
      if (hpaFormat) along = cached(hpas, std::size_t(col), hpaFormat, col);
      if (col < atCol && atCol - col <= 4 && !left1.empty() &&
          (along.empty() || std::size_t(atCol - col) * left1.size() < along.size()))
        back = atCol - col, along = {};
      if (col == 0 && !carriageReturn.empty()) along = carriageReturn, back = 0;
      relative = back > 0 || !along.empty();
    }
    const std::size_t length = down.size() + along.size() + std::size_t(back) * left1.size();
    if (relative && (address.empty() || length < address.size())) {
      out += down;
      out += along;
      for (int i = 0; i < back; ++i) out += left1;
    } else {
      out += address;
    }
    atRow = row;
    atCol = col;
  }

  // The rendition of a style; sgr0 first when a rendition must go, as
  // terminfo has no way to switch off bold, blink or reverse alone.
  void useStyle(const CellStyle& st) {
    if (styleKnown && st == style) return;
    const bool reset = !styleKnown || (style.bold && !st.bold) || (style.blink && !st.blink) ||
                       (style.reverse && !st.reverse);
    if (reset) out += sgr0;
    if (st.bold && (reset || !style.bold)) out += bold;
    if (st.blink && (reset || !style.blink)) out += blink;
    if (st.reverse && (reset || !style.reverse)) out += reverse;
    if (st.fg >= 0 && (reset || st.fg != style.fg)) out += setaf[st.fg];
    if (st.bg >= 0 && (reset || st.bg != style.bg)) out += setab[st.bg];
    style = st;
    styleKnown = true;
  }

  void forgetTerminalState() {
    atRow = atCol = -1;
    styleKnown = false;
  }

  // Writing a cell moves the cursor on; after the last column the
  // terminal decides where it is (a pending wrap).
  void advance() {
    if (++atCol >= cols) atRow = atCol = -1;
  }

  // A few unchanged cells before the next changed one on the cursor's row
  // cost less written again than a move, when they are plain characters
  // in the rendition in use.
  void bridgeTo(const Frame& f, int r, int c) {
    const int row = top + r, col = left + c;
    if (atRow != row || atCol >= col || atCol < left || !styleKnown) return;
    const int gap = col - atCol;
    if (gap > 4) return;
    for (int k = atCol - left; k < c; ++k) {
      const Cell& cell = f[r][k];
      if (cell.ch < 0x20 || cell.ch > 0x7E || !(styles[cell.attr] == style)) return;
    }
    for (int k = atCol - left; k < c; ++k) out += char(f[r][k].ch);
    atCol = col;
  }

  void putCell(const Frame& f, int r, int c) {
    const int row = top + r, col = left + c;
    if (lastCellScrolls && row == rows - 1 && col == cols - 1) return;  // the terminal keeps it
    bridgeTo(f, r, c);
    moveTo(row, col);
    useStyle(styles[f[r][c].attr]);
    appendGlyph(out, cp437ToUnicode(f[r][c].ch));
    advance();
  }

  // Rows compared as bytes: a cell is its two bytes.
  using Row = Frame::value_type;
  static_assert(sizeof(Row) == kCols * 2);
  static bool sameRow(const Row& a, const Row& b) {
    return std::memcmp(a.data(), b.data(), sizeof(Row)) == 0;
  }

  // The cells that differ from what the terminal shows, after scrolling
  // the rows that moved as a block (a list that moved on by a row).
  void drawFrame(const Frame& f) {
    if (shownValid) scrollRows(f);
    for (int r = 0; r < kRows; ++r) {
      const bool same = shownValid && sameRow(shown[r], f[r]);
      if (same && unknown[r].none()) continue;  // nothing to draw on this row
      if (shownValid && !same) shiftRow(f, r);
      for (int c = 0; c < kCols; ++c)
        if (!shownValid || unknown[r][c] || !(shown[r][c] == f[r][c])) putCell(f, r, c);
    }
    shown = f;
    shownValid = true;
    for (auto& row : unknown) row.reset();
  }

  // The longest block of at least kLeastScroll rows that the terminal
  // shows `by` rows lower (by > 0) or higher than the frame has them, and
  // that are not in place already: rows first .. last.
  static constexpr int kLeastScroll = 4;
  struct Block {
    int first = 0, last = -1, by = 0;
    int rows() const { return last - first + 1; }
  };
  Block movedBlock(const Frame& f, int by) const {
    Block best, run;
    for (int r = 0; r < kRows; ++r) {
      const int from = r + by;
      const bool moved = from >= 0 && from < kRows && unknown[from].none() &&
                         sameRow(f[r], shown[from]) && !sameRow(f[r], shown[r]);
      if (!moved) {
        run = {};
        continue;
      }
      if (run.rows() <= 0) run = {r, r, by};
      run.last = r;
      if (run.rows() > best.rows()) best = run;
    }
    return best;
  }

  // Scrolls a block of rows that moved into place inside a scroll region;
  // the rows that come in are left to be drawn.
  void scrollRows(const Frame& f) {
    if (!csrFormat || scrollUp.empty() || scrollDown.empty()) return;
    Block best;
    for (int by : {1, -1, 2, -2, 3, -3}) {
      Block b = movedBlock(f, by);
      if (b.rows() > best.rows()) best = b;
    }
    if (best.rows() < kLeastScroll) return;
    // The region: the block and the rows it moves over.
    const int by = best.by, n = by > 0 ? by : -by;
    const int first = by > 0 ? best.first : best.first - n;
    const int last = by > 0 ? best.last + n : best.last;
    appendFormatted(out, csrFormat, top + first, top + last);
    atRow = atCol = -1;  // setting a region homes the cursor
    moveTo(top + (by > 0 ? last : first), 0);
    for (int i = 0; i < n; ++i) out += by > 0 ? scrollUp : scrollDown;
    appendFormatted(out, csrFormat, 0, rows - 1);
    atRow = atCol = -1;
    if (by > 0) {
      for (int r = first; r <= last - n; ++r) shown[r] = shown[r + n], unknown[r] = unknown[r + n];
      for (int r = last - n + 1; r <= last; ++r) unknown[r].set();
    } else {
      for (int r = last; r >= first + n; --r) shown[r] = shown[r - n], unknown[r] = unknown[r - n];
      for (int r = first; r < first + n; ++r) unknown[r].set();
    }
  }

  // Text that moved along its row by a few columns (a number that grew
  // by a digit) is moved by inserting or deleting characters rather than
  // written again, where the screen reaches the terminal's right edge
  // (what the row pushes out or pulls in is the screen's own) and the
  // terminal can.
  void shiftRow(const Frame& f, int r) {
    if (insertFormat == nullptr || deleteFormat == nullptr || left + kCols != cols) return;
    const auto& want = f[r];
    auto& have = shown[r];
    int a = 0, z = kCols - 1;
    while (a < kCols && want[a] == have[a]) ++a;
    while (z > a && want[z] == have[z]) --z;
    // A move saves at most the changed cells, and is worth it from
    // kLeastSaved on.
    constexpr int kLeastSaved = 8;
    if (z - a + 1 < kLeastSaved) return;
    int bestSaved = 0, bestBy = 0;
    auto landsAt = [&](int c, int by) {
      const int from = c - by;
      return from >= a && from < kCols && have[from] == want[c];
    };
    for (int by : {1, -1, 2, -2, 3, -3}) {
      const int n = by > 0 ? by : -by;
      if (z - a + 1 <= n) continue;
      // Moved text lands at the end of the changed cells.
      if (!landsAt(by > 0 ? z : z - n, by)) continue;
      // The cells that then show what they should, against those that
      // must be written after all.
      int saved = 0, spoiled = 0;
      for (int c = a; c < kCols; ++c) {
        const int from = c - by;
        const bool lands = from >= a && from < kCols && !unknown[r][from] && have[from] == want[c];
        if (c <= z) {
          saved += lands && !(have[c] == want[c]);
        } else {
          spoiled += !lands && !unknown[r][c] && have[c] == want[c];
        }
      }
      if (saved - spoiled > bestSaved) bestSaved = saved - spoiled, bestBy = by;
    }
    if (bestSaved < kLeastSaved) return;  // not worth a move and the control string
    const int n = bestBy > 0 ? bestBy : -bestBy;
    moveTo(top + r, left + a);
    appendFormatted(out, bestBy > 0 ? insertFormat : deleteFormat, n);
    Cell moved[kCols];
    std::bitset<kCols> lost = unknown[r];
    for (int c = a; c < kCols; ++c) {
      const int from = c - bestBy;
      const bool inside = from >= a && from < kCols;
      moved[c] = inside ? have[from] : Cell{};
      lost[c] = !inside || unknown[r][from];  // the blanks it made take the rendition in use
    }
    for (int c = a; c < kCols; ++c) have[c] = moved[c];
    unknown[r] = lost;
  }

  // Shape and visibility when they change; the position after the cells,
  // since drawing moves the terminal's cursor.
  void placeCursor(const Cursor& cur) {
    bool visible = cur.row >= 1 && cur.row <= kRows && cur.col >= 1 && cur.col <= kCols;
    if (visible) {
      int shape = cur.insert ? 1 : 0;
      if (shape != shownShape) {
        out += cur.insert ? shapeInsert : shapeOverwrite;
        shownShape = shape;
      }
      if (shownVisible != 1) {
        out += cnorm;
        shownVisible = 1;
      }
      moveTo(top + cur.row - 1, left + cur.col - 1);
    } else if (shownVisible != 0) {
      out += civis;
      shownVisible = 0;
    }
  }

  // Plain text from a cell of the terminal, cut at its right edge.
  void putText(int row, int col, std::string_view text) {
    moveTo(row, col);
    for (char ch : text.substr(0, std::size_t(std::max(0, cols - col)))) {
      if (lastCellScrolls && row == rows - 1 && atCol == cols - 1) break;
      out += ch;
      advance();
    }
  }

  void drawTooSmall() {
    std::string_view text = kTerminalTooSmall;
    std::string now = "(now " + std::to_string(cols) + " x " + std::to_string(rows) + ")";
    int width = std::max(cols, 1), y = std::max(0, rows / 2 - 1);
    CellStyle plain;
    if (colours < 8) plain.fg = plain.bg = -1;
    useStyle(plain);
    while (!text.empty() && y < rows) {
      std::size_t take = std::min<std::size_t>(text.size(), std::size_t(width));
      if (take < text.size()) {
        std::size_t space = text.rfind(' ', take);
        if (space != std::string_view::npos && space > 0) take = space;
      }
      std::string_view line = text.substr(0, take);
      putText(y++, std::max(0, (width - int(line.size())) / 2), line);
      text.remove_prefix(take);
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    if (y < rows) putText(y, std::max(0, (width - int(now.size())) / 2), now);
    out += civis;
    shownVisible = 0;
  }

  // Everything again: after a resize, a continue, or on request.
  void redrawAll() {
    shownValid = false;
    shownShape = shownVisible = -1;
    const std::size_t from = out.size();
    out += sgr0;  // the screen is cleared to the terminal's own background
    out += clearScreen;
    styleKnown = false;
    atRow = atCol = clearScreen.empty() ? -1 : 0;  // clear homes the cursor
    if (small) {
      drawTooSmall();
    } else if (haveWanted) {
      drawFrame(wanted);
      placeCursor(wantedCursor);
    }
    endFrame(from);
  }

  void followSize() {
    if (auto s = terminalSize(outFd); s && s->rows > 0 && s->cols > 0) resizeterm(s->rows, s->cols);
    rows = LINES;
    cols = COLS;
    cups.clear();
    small = rows < kRows || cols < kCols;
    top = small ? 0 : (rows - kRows) / 2;
    left = small ? 0 : (cols - kCols) / 2;
    redrawAll();
  }

  // ---- signals and bells ----

  void attend() {
    if (!open) return;
    if (int s = sig::termination(); s != 0 && !gEnding) endForSignal(s);
    bool continued = sig::takeContinued();
    bool resized = sig::takeResize();
    if (continued || resized) sig::drainWake();
    if (continued) reset_prog_mode();  // our raw modes, in case the shell changed them
    if (resized) {
      followSize();
    } else if (continued) {
      redrawAll();
    }
    ringBells();
  }

  // Bells that are due go out with the next write.
  void ringBells() {
    if (bells.waiting() == 0) return;  // no clock to read (a look for a key is often)
    while (bells.ringNow(Clock::now())) out += bell;
  }

  // ---- input ----

  // Reads what is there, after poll() said something is; false when the
  // terminal is gone. (The descriptor stays blocking: O_NONBLOCK would
  // also hold for standard output, which shares the open terminal.)
  bool readInput() {
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(inFd, buf, sizeof buf);
      if (n > 0) {
        input.erase(0, inputAt);  // the decoded part goes before more comes
        inputAt = 0;
        input.append(buf, std::size_t(n));
        lastByte = Clock::now();
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      return false;  // end of file or an error: hung up
    }
  }

  std::string_view mouseOnBytes() const { return modern ? kMouseOnModern : kMouseOnPlain; }

  void reportMouse(MouseSink* sink) {
    if (!open || !mouseCapable || sink == mouseSink) return;
    if (sink && !mouseSink) send(mouseOnBytes());
    if (!sink) send(kMouseOff);
    mouseSink = sink;
    leaveBytes();
  }

  static constexpr int kMouseTaken = -1;

  // The next key from the bytes read so far; 0 when more must come,
  // kMouseTaken when a mouse report went to the sink.
  int takeKey(Clock::time_point now) {
    while (inputAt < input.size()) {
      bool final = now - lastByte >= std::chrono::milliseconds(kEscapeDelayMs);
      DecodedKey d = decodeKey(std::string_view(input).substr(inputAt), final, keys);
      if (d.kind == DecodedKey::Incomplete) {
        if (now - lastByte < std::chrono::milliseconds(kReportRestMs)) return 0;
        input.clear(), inputAt = 0;  // the rest of a report never came
        return 0;
      }
      inputAt += std::max<std::size_t>(d.length, 1);
      if (inputAt >= input.size()) input.clear(), inputAt = 0;
      if (small) continue;  // nobody sees what the keys would do
      if (d.kind == DecodedKey::Key) return d.code;
      if (d.kind == DecodedKey::Mouse && mouseSink) {
        mouseSink->mouseReport(d.mouse);
        return kMouseTaken;
      }
      if (d.kind == DecodedKey::Refused) {
        bells.request(16);
        ringBells();
        writeOut();
      }
    }
    return 0;
  }

  int readKey(int timeoutMs) {
    if (!open) return 0;
    const auto start = Clock::now();
    const auto deadline =
        timeoutMs < 0 ? Clock::time_point::max() : start + std::chrono::milliseconds(timeoutMs);
    // Even a read that does not wait looks at the terminal once: a key
    // typed during long work is there, not yet in what was read before.
    // A look less than kLookInterval ago stands for it.
    bool looked = timeoutMs == 0 && start - lastLook < kLookInterval;
    for (auto now = start;; now = Clock::now()) {
      attend();
      if (!out.empty()) writeOut();
      if (int k = takeKey(now)) return k == kMouseTaken ? 0 : k;
      // Wait for a byte, the end of an escape sequence (even past the
      // deadline: it is short) or of a mouse report, a signal or a bell.
      Clock::time_point until = deadline;
      if (inputAt < input.size()) {
        auto escapeEnd = lastByte + std::chrono::milliseconds(kEscapeDelayMs);
        until = now < escapeEnd ? escapeEnd : lastByte + std::chrono::milliseconds(kReportRestMs);
      } else if (now >= deadline && looked) {
        return 0;
      }
      until = std::min(until, bells.nextDue());
      pollfd fds[2] = {{inFd, POLLIN, 0}, {sig::wakeFd(), POLLIN, 0}};
      int ready = ::poll(fds, sig::wakeFd() >= 0 ? 2 : 1, msUntil(until, now));
      lastLook = Clock::now();
      looked = true;
      if (ready < 0 && errno != EINTR) return 0;
      if (ready > 0 && (fds[1].revents & POLLIN)) sig::drainWake();
      if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        if (!readInput() && !gEnding) endForSignal(SIGHUP);
      }
    }
  }

  // ---- the frame that stays ----

  // The renditions of a style from nothing: sgr0 first, as terminfo has
  // no way to switch off bold or blink alone.
  std::string styleBytes(const CellStyle& st) {
    std::string out = capability("sgr0");
    if (st.bold) out += capability("bold");
    if (st.blink) out += capability("blink");
    if (st.reverse) out += capability("rev");
    if (st.fg >= 0) out += capability("setaf", st.fg);
    if (st.bg >= 0) out += capability("setab", st.bg);
    return out;
  }

  // The last frame drawn anew on the normal screen, at the place it has
  // on the alternate one, then the cursor at the start of the row below
  // (of the last row when the frame ends there). Made while the
  // terminal description is still there; empty when nothing can be drawn.
  std::string keptFrameBytes() {
    if (!haveWanted) return {};
    int r = rows, c = cols;
    if (auto s = terminalSize(outFd); s && s->rows > 0 && s->cols > 0) r = s->rows, c = s->cols;
    if (r < kRows || c < kCols) return {};
    const int y = (r - kRows) / 2, x = (c - kCols) / 2;
    // Writing the very last cell of the screen scrolls a terminal that
    // wraps at once; such a terminal keeps its own cell there.
    const bool lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    std::string out;
    CellStyle last;
    bool styled = false;
    for (int row = 0; row < kRows; ++row) {
      out += capability("cup", y + row, x);
      for (int col = 0; col < kCols; ++col) {
        if (lastCellScrolls && y + row == r - 1 && x + col == c - 1) break;
        const Cell& cell = wanted[row][col];
        CellStyle st = cellStyle(cell.attr, colours);
        if (!styled || !(st == last)) out += styleBytes(st);
        last = st;
        styled = true;
        appendGlyph(out, cp437ToUnicode(cell.ch));
      }
    }
    out += capability("sgr0");
    // Nothing may scroll the screen now: the caller finds the frame where
    // it stood (a frame on the last row keeps the cursor there).
    out += capability("cup", std::min(y + kRows, r - 1), 0);
    return out;
  }

  // ---- opening and closing ----

  void leaveBytes() {
    std::string leave;
    if (modern) leave += kUpdateEnd;
    if (keyboardProtocols) leave += kKeyboardOff;
    if (mouseSink) leave += kMouseOff;
    leave += shapeReset + capability("sgr0") + capability("cnorm") + capability("rmkx") +
             capability("rmcup");
    sig::setLeaveBytes(leave);
    std::string enter = capability("smcup") + capability("smkx");
    if (keyboardProtocols) enter += kKeyboardOn;
    if (mouseSink) enter += mouseOnBytes();
    termios raw{};
    ::tcgetattr(outFd, &raw);
    sig::setEnterBytes(enter, raw);
  }

  void close() {
    if (!open) return;
    open = false;
    sig::uninstall();
    std::string off = shapeReset;
    if (keyboardProtocols) off += kKeyboardOff;
    if (mouseSink) off += kMouseOff;
    mouseSink = nullptr;
    off += sgr0 + cnorm + capability("rmkx");
    send(off);
    std::string kept = keepFrame ? keptFrameBytes() : std::string();
    endwin();  // leaves the alternate screen
    send(kept);
    delscreen(screen);
    screen = nullptr;
    if (inFile) std::fclose(inFile);
    if (outFile) std::fclose(outFile);
    inFile = outFile = nullptr;
    if (ownFd >= 0) ::close(ownFd);
    ownFd = -1;
    if (endHandler) removeEndHandler(endHandler);
    endHandler = 0;
  }
};

RealTerminal::RealTerminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RealTerminal::~RealTerminal() { close(); }

std::unique_ptr<RealTerminal> RealTerminal::open(const RealTerminalOptions& options) {
  if (gOpen) throw std::runtime_error("The terminal is already open.");
  auto impl = std::make_unique<Impl>();
  Impl& t = *impl;
  if (options.inFd >= 0 && options.outFd >= 0) {
    t.inFd = options.inFd;
    t.outFd = options.outFd;
  } else if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    t.inFd = STDIN_FILENO;
    t.outFd = STDOUT_FILENO;
  } else {
    t.ownFd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (t.ownFd < 0) throw std::runtime_error("This program must be started in a terminal.");
    t.inFd = t.outFd = t.ownFd;
  }
  termios cooked{};
  if (!::isatty(t.outFd) || ::tcgetattr(t.outFd, &cooked) != 0) {
    if (t.ownFd >= 0) ::close(t.ownFd);
    throw std::runtime_error("This program must be started in a terminal.");
  }
  std::string term = options.term;
  if (term.empty() && std::getenv("TERM")) term = std::getenv("TERM");
  if (term.empty()) {
    if (t.ownFd >= 0) ::close(t.ownFd);
    throw std::runtime_error("The terminal type is not known: TERM is not set.");
  }

  useUtf8Characters();
  // Our handlers go in first: the library then leaves these signals alone.
  sig::install(t.outFd, cooked);
  t.inFile = ::fdopen(::fcntl(t.inFd, F_DUPFD_CLOEXEC, 3), "r");
  t.outFile = ::fdopen(::fcntl(t.outFd, F_DUPFD_CLOEXEC, 3), "w");
  use_tioctl(TRUE);
  t.screen = t.inFile && t.outFile ? newterm(term.c_str(), t.outFile, t.inFile) : nullptr;
  if (!t.screen) {
    sig::uninstall();
    if (t.inFile) std::fclose(t.inFile);
    if (t.outFile) std::fclose(t.outFile);
    if (t.ownFd >= 0) ::close(t.ownFd);
    throw std::runtime_error("The terminal type \"" + term + "\" is not known here.");
  }
  set_term(t.screen);
  t.open = true;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);         // never break off an update because keys are waiting
  keypad(stdscr, TRUE);  // application cursor and keypad modes; we decode the keys ourselves
  if (has_colors()) {
    start_color();
    t.colours = COLORS;
  }
  t.keys = keyTableOfCurrentTerminal();
  t.mouseCapable = !capability("kmous").empty();
  t.modern = takesModernRequests(term);
  t.keyboardProtocols = options.keyboardProtocols && t.modern;
  t.shapeOverwrite = cursorShape(2);  // steady block
  t.shapeInsert = cursorShape(4);     // steady underline
  t.shapeReset = capability("Se");
  t.lookUpStrings();
  // The alternate screen is entered with the library's first update; from
  // then on the frames are drawn here.
  wnoutrefresh(stdscr);
  doupdate();
  if (t.keyboardProtocols) t.send(kKeyboardOn);
  t.leaveBytes();
  t.followSize();

  std::unique_ptr<RealTerminal> result(new RealTerminal(std::move(impl)));
  gOpen = result.get();
  result->impl_->endHandler = onProgramEnd([] { restoreRealTerminal(); });
  if (!gAtExitRegistered) {
    std::atexit([] { restoreRealTerminal(); });
    gAtExitRegistered = true;
  }
  return result;
}

void RealTerminal::present(const Frame& frame, const Cursor& cursor) {
  Impl& t = *impl_;
  if (!t.open) return;
  t.attend();
  t.wanted = frame;
  t.wantedCursor = cursor;
  t.haveWanted = true;
  if (t.small) {
    t.writeOut();
    return;
  }
  // Bells that were due go out in the same write, before the frame.
  const std::size_t from = t.out.size();
  t.drawFrame(frame);
  t.placeCursor(cursor);
  t.endFrame(from);
}

int RealTerminal::readKey(int timeoutMs) { return impl_->readKey(timeoutMs); }

void RealTerminal::beep(int hz, int hundredths) {
  (void)hz;  // a terminal bell has one sound
  if (!impl_->open) return;
  impl_->bells.request(hundredths);
  impl_->ringBells();
  impl_->writeOut();
}

void RealTerminal::repaint() {
  if (impl_->open) impl_->redrawAll();
}

TerminalSize RealTerminal::size() const { return {impl_->rows, impl_->cols}; }

bool RealTerminal::tooSmall() const { return impl_->small; }
int RealTerminal::screenTop() const { return impl_->top; }
int RealTerminal::screenLeft() const { return impl_->left; }

void RealTerminal::close() {
  if (gOpen == this) gOpen = nullptr;
  impl_->close();
}

void RealTerminal::keepLastFrame(bool keep) { impl_->keepFrame = keep; }

bool RealTerminal::canReportMouse() const { return impl_->mouseCapable; }

void RealTerminal::reportMouse(MouseSink* sink) { impl_->reportMouse(sink); }

void restoreRealTerminal() {
  if (gOpen) gOpen->close();
}

}  // namespace quarv
