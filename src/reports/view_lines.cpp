#include "reports/view_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "errors/chkerr.h"
#include "services/values/error.h"

namespace quarv::view {
namespace {

constexpr std::size_t kScanWindow = 128 << 10;  // new lines are read 128 KB at a time
constexpr std::size_t kLineWindow = 16 << 10;
constexpr int kRecordSize = 8;
constexpr const char* kNotRegularFile =
    "it is not a regular file (a report is one; a FIFO, a device or a folder is not)";

void osError(int e) {
  switch (e) {
    case ENOENT:
      return setErrorCode(err::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
      return setErrorCode(err::AccessDenied);
    default:
      return setOsError(std::strerror(e));
  }
}

// All of size bytes at offset, short only at the end of the file; -1 (the
// error code set) on failure.
long preadFully(int fd, char* to, std::size_t size, std::int64_t offset) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::pread(fd, to + got, size - got, offset + static_cast<std::int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      osError(errno);
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

// Whether the bytes of a line from off to its line feed at lf print blank.
// Only a line that begins with a blank, a carriage return, a tab or its
// line feed can; the others are told at their first byte.
bool printsBlank(const char* data, std::size_t off, std::size_t lf) {
  const char first = data[off];
  if (first != ' ' && first != '\r' && first != '\t' && first != '\n') return false;
  BlankTest t;
  t.begin();
  t.feed({data + off, lf - off});
  return t.blank();
}

}  // namespace

ReportLines::ReportLines() {
  scan_.bytes.resize(kScanWindow);
  lines_.bytes.resize(kLineWindow);
  pending_.resize(kPendingRecords);
}

ReportLines::~ReportLines() { close(); }

int openReportFile(PlainHandle& file, const std::string& name) {
  if (checkFileName(name) != err::None) return ERRORCODE();
  if (file.open(name, O_RDONLY | O_NONBLOCK) != err::None) return ERRORCODE();
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
    file.close();
    setOsError(kNotRegularFile);
    return err::OsError;
  }
  ::fcntl(file.fd(), F_SETFL, 0);  // reading a regular file never waits anyway
  setErrorCode(err::None);
  return err::None;
}

void ReportLines::reset() {
  close();
  state_ = {};
  scan_.size = lines_.size = 0;
  stopped_ = false;
  pendingCount_ = 0;
  written_ = 0;
  utf8_ = encodingKnown_ = false;
  renderer_.utf8(false);
}

bool ReportLines::open(const std::string& name) {
  reset();
  return openReportFile(report_, name) == err::None;
}

bool ReportLines::open(int fd) {
  reset();
  int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    osError(errno);
    return false;
  }
  report_.adopt(own);
  return takeRegular();
}

bool ReportLines::takeRegular() {
  struct stat st {};
  if (::fstat(report_.fd(), &st) == 0 && S_ISREG(st.st_mode)) {
    setErrorCode(err::None);
    return true;
  }
  report_.close();
  setOsError(kNotRegularFile);
  return false;
}

namespace {

// Makes the index in the folder (empty: the current one) under a name of
// digits that no other file has, and removes its name at once; the open
// descriptor, or -1 with errno set.
int makeIndexIn(const std::string& folder) {
  std::random_device seed;
  std::mt19937 digits(seed());
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "KEY%05u.%03u", unsigned(digits() % 100000),
                  unsigned(digits() % 1000));
    const std::string path = folder.empty() ? name : folder + "/" + name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0) ::unlink(path.c_str());  // nobody else can open it, and no way out leaves it
    return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void ReportLines::createIndex() {
  int fd = makeIndexIn("");
  // A folder that may not be written (a report viewed where it lies): the
  // index is private and nameless, so the system's temporary folder serves.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const char* tmp = std::getenv("TMPDIR");
    fd = makeIndexIn(tmp && *tmp ? tmp : P_tmpdir);
  }
  if (fd >= 0) {
    index_.adopt(fd);
    setErrorCode(err::None);
  } else if (errno == EEXIST) {
    setOsError("no free name for the line index");
  } else {
    osError(errno);
  }
  CHKERR("VIEW_/177");
}

void ReportLines::close() {
  report_.close();
  index_.close();
  pendingCount_ = 0;
  written_ = 0;
}

std::size_t ReportLines::fill(Window& window, Position position, const char* location) {
  // Only reading new lines is a long step; a line read again is not cut.
  if (scanning_ && stopped_) return 0;
  if (scanning_ && progress_ && !progress_()) {
    stopped_ = true;
    return 0;
  }
  long n = preadFully(report_.fd(), window.bytes.data(), window.bytes.size(), position - 1);
  if (n < 0) CHKERR(location);
  window.start = position;
  window.size = static_cast<std::size_t>(n);
  if (!encodingKnown_ && position == 1) {
    // The first bytes tell the encoding; a sequence may go on past them.
    utf8_ = isUtf8({window.bytes.data(), window.size}, window.size == window.bytes.size());
    encodingKnown_ = true;
    renderer_.utf8(utf8_);
  }
  return window.size;
}

Position ReportLines::longLine(Window& window, Position position, BlankTest& blank,
                               LineRenderer& renderer, const char* location) {
  Position at = position;
  for (;;) {
    std::size_t n = fill(window, at, location);
    if (n == 0) return at - position;
    const char* data = window.bytes.data();
    const void* lf = std::memchr(data, '\n', n);
    std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : n;
    blank.feed({data, take});
    renderer.feed({data, take});
    at += static_cast<Position>(take);
    if (lf) return at + 1 - position;
  }
}

void ReportLines::scan(ScanState& st, LineNo stopAt, bool record, const Needle* needle,
                       LineNo& found) {
  found = 0;
  struct Scanning {
    bool& on;
    explicit Scanning(bool& flag) : on(flag) { on = true; }
    ~Scanning() { on = false; }
  } scanning(scanning_);
  bool moveWindow = false;
  while (st.number < stopAt && !st.end) {
    if ((moveWindow || !scan_.holds(st.next)) && fill(scan_, st.next, "VIEW_/607") == 0) {
      st.end = !stopped_;
      break;
    }
    moveWindow = false;
    const char* data = scan_.bytes.data();
    const std::size_t size = scan_.size;
    // A window without tabs spares every line of it the look for them.
    const bool tabs = needle && std::memchr(data, '\t', size) != nullptr;
    // The raw bytes of a UTF-8 line do not tell whether it holds a text of
    // letters beyond ASCII: each such line is rendered and looked at.
    const bool rawBlind = needle && utf8_ && !needle->ascii();
    newlines_.reset(data, size);
    std::size_t candidate = 0;  // the first place from the line on where the needle may be
    bool candidateValid = false;
    std::size_t off = static_cast<std::size_t>(st.next - scan_.start);

    if (!needle) {
      // The step that reads a whole report: numbering the lines that end in
      // this window, kept tight. The loop below takes the rest.
      LineNo number = st.number;
      int run = st.blankRun;
      while (number < stopAt) {
        const std::size_t lf = newlines_.next(off);
        if (lf >= size) break;
        const bool blank = printsBlank(data, off, lf);
        const std::size_t start = off;
        off = lf + 1;
        if (blank && run == 2) continue;  // the third blank line of a run: no number
        run = blank ? run + 1 : 0;
        ++number;
        if (record) appendIndex(scan_.start + static_cast<Position>(start));
      }
      st.next = scan_.start + static_cast<Position>(off);
      st.number = number;
      st.blankRun = run;
    }

    while (st.number < stopAt) {
      const std::size_t lf = newlines_.next(off);
      std::size_t bytes;
      bool blank;
      bool match = false;
      if (lf < size) {
        bytes = lf - off + 1;
        blank = printsBlank(data, off, lf);
        if (needle && !blank) {
          if (rawBlind) {
            candidate = off;
            candidateValid = true;
          } else if (!candidateValid || candidate < off) {
            candidate = needle->findRaw(data, size, off);
            candidateValid = true;
          }
          // The raw bytes tell whether the line holds the needle unless a
          // tab, a carriage return within the line or its length changes
          // what it prints.
          bool exact = candidate < lf || lf - off > std::size_t(kLineWidth) ||
                       (tabs && std::memchr(data + off, '\t', lf - off) != nullptr);
          if (!exact) {
            std::size_t from = data[off] == '\r' ? off + 1 : off;
            const void* cr = std::memchr(data + from, '\r', lf - from);
            exact = cr != nullptr && static_cast<const char*>(cr) != data + lf - 1;
          }
          if (exact) {
            renderer_.begin();
            renderer_.feed({data + off, lf - off});
            match = needle->in(renderer_.text());
          }
        }
      } else if (off > 0) {
        moveWindow = true;  // the line goes on past the window: read on from its start
        break;
      } else {
        // A line as long as the window, or the last line, without a line feed.
        BlankTest t;
        t.begin();
        renderer_.begin();
        const Position lineStart = st.next;
        bytes = static_cast<std::size_t>(longLine(scan_, lineStart, t, renderer_, "VIEW_/607"));
        if (stopped_) break;  // the line is read again from its start next time
        blank = t.blank();
        match = needle && !blank && needle->in(renderer_.text());
        if (bytes == 0) {
          st.end = true;
          break;
        }
        st.next += static_cast<Position>(bytes);
        if (numberLine(st, lineStart, blank, record) && match) {
          found = st.number;
          return;
        }
        break;  // the window has moved on
      }
      const Position lineStart = st.next;
      st.next += static_cast<Position>(bytes);
      off += bytes;
      if (numberLine(st, lineStart, blank, record) && match) {
        found = st.number;
        return;
      }
    }
  }
}

bool ReportLines::numberLine(ScanState& st, Position lineStart, bool blank, bool record) {
  if (blank && st.blankRun == 2) return false;  // the third blank line of a run: no number
  st.blankRun = blank ? st.blankRun + 1 : 0;
  ++st.number;
  if (record) appendIndex(lineStart);
  return true;
}

void ReportLines::readAt(Position position, LineText& text) {
  renderer_.begin();
  if (!lines_.holds(position)) fill(lines_, position, "VIEW_/586");
  std::size_t off = static_cast<std::size_t>(position - lines_.start);
  const char* data = lines_.bytes.data();
  const void* lf = std::memchr(data + off, '\n', lines_.size - off);
  if (!lf && (off > 0 || lines_.size == lines_.bytes.size())) {
    // It goes on past the window: read it through the large one.
    BlankTest ignored;
    longLine(scan_, position, ignored, renderer_, "VIEW_/586");
  } else {
    std::size_t end =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : lines_.size;
    renderer_.feed({data + off, end - off});
  }
  text = renderer_.text();
}

bool ReportLines::read(LineNo n, LineText& text) {
  if (n < 1) return false;
  if (n > state_.number) {
    if (state_.end) return false;
    LineNo found;
    scan(state_, n, true, nullptr, found);
    if (n > state_.number) return false;
  }
  readAt(indexAt(n), text);
  return true;
}

LineNo ReportLines::search(LineNo from, const Needle& needle) {
  if (needle.empty()) return 0;
  if (from < 1) from = 1;
  LineNo found = 0;
  if (from <= state_.number) {
    // Lines already numbered: read them again from line `from`, numbering
    // them as before; the blank lines just before it tell the blank run.
    ScanState again;
    again.next = indexAt(from);
    again.number = from - 1;
    LineText t;
    auto blankLine = [&](LineNo k) {
      readAt(indexAt(k), t);
      for (char c : t)
        if (c != ' ') return false;
      return true;
    };
    if (from > 1 && blankLine(from - 1)) again.blankRun = (from > 2 && blankLine(from - 2)) ? 2 : 1;
    scan(again, state_.number, false, &needle, found);
    if (found) return found;
  }
  if (!state_.end && !stopped_) scan(state_, kLastLine, true, &needle, found);
  return found;
}

void ReportLines::flushIndex() {
  if (pendingCount_ == 0) return;
  std::string_view bytes(reinterpret_cast<const char*>(pending_.data()),
                         pendingCount_ * kRecordSize);
  std::string swapped;
  if constexpr (std::endian::native != std::endian::little) {
    swapped.assign(bytes.size(), '\0');
    for (std::size_t i = 0; i < pendingCount_; ++i) {
      auto v = static_cast<std::uint64_t>(pending_[i]);
      for (int b = 0; b < kRecordSize; ++b)
        swapped[i * kRecordSize + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    bytes = swapped;
  }
  if (!index_.isOpen()) {
    setErrorCode(err::FileNotOpen);
  } else {
    index_.writeAll(bytes);
  }
  CHKERR("VIEW_/620");
  written_ += static_cast<LineNo>(pendingCount_);
  pendingCount_ = 0;
}

Position ReportLines::indexAt(LineNo n) {
  if (n > written_) return pending_[static_cast<std::size_t>(n - written_ - 1)];
  unsigned char rec[kRecordSize];
  long got = index_.isOpen() ? preadFully(index_.fd(), reinterpret_cast<char*>(rec), kRecordSize,
                                          (n - 1) * kRecordSize)
                             : (setErrorCode(err::FileNotOpen), -1);
  if (got >= 0 && got != kRecordSize) setErrorCode(err::RecordNotAvailable);
  if (got == kRecordSize) setErrorCode(err::None);
  CHKERR("VIEW_/584");
  std::uint64_t v = 0;
  for (int b = kRecordSize - 1; b >= 0; --b) v = (v << 8) | rec[b];
  return static_cast<Position>(v);
}

}  // namespace quarv::view
