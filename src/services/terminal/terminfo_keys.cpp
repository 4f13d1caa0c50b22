#include "services/terminal/terminfo_keys.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "services/values/keys.h"

namespace quarv {
namespace {

// The keys that terminfo names with a modifier suffix (kLFT5 is
// Ctrl-Left: the digit is xterm's modifier parameter).
struct Named {
  const char* name;
  int plain;
};
constexpr Named kModifiable[] = {
    {"kUP", key::Up},    {"kDN", key::Down}, {"kLFT", key::Left}, {"kRIT", key::Right},
    {"kHOM", key::Home}, {"kEND", key::End}, {"kPRV", key::PgUp}, {"kNXT", key::PgDn},
    {"kIC", key::Ins},   {"kDC", key::Del},
};

constexpr Named kPlain[] = {
    {"kcuu1", key::Up},
    {"kcud1", key::Down},
    {"kcub1", key::Left},
    {"kcuf1", key::Right},
    {"khome", key::Home},
    {"kend", key::End},
    {"kpp", key::PgUp},
    {"knp", key::PgDn},
    {"kich1", key::Ins},
    {"kdch1", key::Del},
    {"kcbt", key::ShiftTab},
    {"kent", key::Enter},
    {"ka1", key::Home},
    {"ka3", key::PgUp},
    {"kc1", key::End},
    {"kc3", key::PgDn},
    {"kb2", 0},
    {"kpADD", key::GreyPlus},
    {"kpSUB", key::GreyMinus},
    {"kpMUL", '*'},
    {"kpDIV", '/'},
    {"kpDOT", '.'},
    {"kpCMA", ','},
    {"kpZRO", '0'},
    {"kp5", 0},
    {"kbeg", 0},
    // Shift with a key that has no Shift code is the key itself.
    {"kri", key::Up},
    {"kind", key::Down},
};

class Builder {
 public:
  void add(const char* cap, int code) {
    const char* s = tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1) || s[0] != '\x1b') return;
    if (!seen_.insert(s).second) return;  // the first name of a sequence wins
    table_.push_back({s, code});
  }
  KeyTable take() { return std::move(table_); }

 private:
  KeyTable table_;
  std::set<std::string> seen_;
};

std::string capName(const char* base, int number) {
  return std::string(base) + (number > 0 ? std::to_string(number) : "");
}

// Function keys past F10. xterm-like entries number them as F1 .. F12
// with Shift (kf13 ..), Ctrl (kf25 ..), Ctrl-Shift (kf37 ..), Alt (kf49
// ..) and Alt-Shift (kf61 ..); VT220, rxvt and the Linux console send
// F11 .. F20 for Shift-F1 .. Shift-F10.
void addFunctionKeys(Builder& b) {
  for (int n = 1; n <= 10; ++n) b.add(capName("kf", n).c_str(), key::F(n));
  const char* kf13 = tigetstr("kf13");
  bool xtermStyle = kf13 && kf13 != reinterpret_cast<const char*>(-1) && std::strchr(kf13, ';');
  for (int n = 11; n <= 63; ++n) {
    int code = 0;
    if (xtermStyle) {
      int group = (n - 1) / 12, f = (n - 1) % 12 + 1;
      static constexpr unsigned kGroupMods[] = {
          0, kModShift, kModCtrl, kModCtrl | kModShift, kModAlt, kModAlt | kModShift};
      if (f <= 10) code = keyWithModifiers(key::F(f), kGroupMods[group]);
    } else if (kf13 && n <= 20) {
      code = key::ShiftF(n - 10);
    }
    b.add(capName("kf", n).c_str(), code);
  }
}

KeyTable buildTable() {
  Builder b;
  for (const Named& k : kPlain) b.add(k.name, k.plain);
  addFunctionKeys(b);
  for (const Named& k : kModifiable) {
    b.add(k.name, keyWithModifiers(k.plain, kModShift));
    for (int m = 2; m <= 8; ++m)
      b.add(capName(k.name, m).c_str(), keyWithModifiers(k.plain, unsigned(m - 1)));
  }
  return b.take();
}

}  // namespace

KeyTable keyTableOfCurrentTerminal() { return cur_term ? buildTable() : KeyTable{}; }

namespace {
// Runs use() with the named entry loaded as the current terminal, and
// puts back the one there was; false when there is no such entry.
template <class F>
bool withTerminal(const std::string& name, F use) {
  TERMINAL* previous = cur_term;
  int error = 0;
  // The descriptor only serves a size query; /dev/null has no size.
  int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  bool ok = setupterm(name.c_str(), fd, &error) == OK;
  if (ok) {
    TERMINAL* loaded = cur_term;
    use();
    set_curterm(previous);
    del_curterm(loaded);
  } else {
    set_curterm(previous);
  }
  if (fd >= 0) ::close(fd);
  return ok;
}
}  // namespace

KeyTable keyTableOfTerminal(const std::string& name) {
  KeyTable table;
  withTerminal(name, [&] { table = buildTable(); });
  return table;
}

bool terminalTypeKnown(const std::string& name) {
  return withTerminal(name, [] {});
}

}  // namespace quarv
