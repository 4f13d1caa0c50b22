// SETDIR, NEXTDIR, MAKEDIR and REMOVEDIR on POSIX directories.
//
// A search reads the matching names of the directory once, in name order,
// and keeps them in a small table; the first bytes of the caller's entry
// buffer name the table slot, as DOS kept its search state there, so that
// several buffers may be searched at once. Each entry is looked at again
// (stat) when it is handed out, so its size and time are current.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "extensions/dos1.h"
#include "extensions/dos_text.h"
#include "services/values/error.h"

namespace quarv {
namespace {

// Search state in bytes 0..20 of the entry buffer:
//   OFFSET  SIZE  DESCRIPTION
//   0       4     "QDIR"
//   4       4     search number (little-endian), matched against the slot
//   8       13    zero
constexpr char kMagic[4] = {'Q', 'D', 'I', 'R'};
constexpr std::size_t kSlots = 8;

struct Search {
  std::uint32_t number = 0;  // 0: slot free
  std::string dir;
  std::vector<std::string> names;
  std::size_t next = 0;
};

std::array<Search, kSlots> searches;
std::uint32_t lastNumber = 0;

// The state of the last SETDIR.
bool firstPending = false;
int savedResult = 0;

int fail(int code) {
  setErrorCode(code);
  return code;
}

void putWord(std::span<char> b, int at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void putLong(std::span<char> b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?[") != std::string_view::npos; }

// Attribute, time, date, size and name of one entry; false when it is gone
// or of a kind that has no DOS form.
bool fillEntry(std::span<char> entry, const std::string& dir, const std::string& name) {
  struct stat st {};
  std::string path = dir + "/" + name;
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return false;

  std::uint8_t attr = 0;
  if (S_ISDIR(st.st_mode))
    attr |= 0x10;
  else if (S_ISREG(st.st_mode))
    attr |= 0x20;
  else
    attr |= 0x04;  // devices, pipes, sockets: what DOS called system entries
  if (name.size() > 1 && name[0] == '.' && name != "..") attr |= 0x02;
  if (access(path.c_str(), W_OK) != 0 && errno != ENOENT) attr |= 0x01;

  std::tm tm{};
  time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  if (tm.tm_year + 1900 < 1980) tm = std::tm{.tm_mday = 1};  // before DOS's epoch: 1 Jan 1980
  std::uint16_t dosTime =
      static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  std::uint16_t dosDate =
      static_cast<std::uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  std::uint64_t size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;

  entry[kDirAttrOffset] = static_cast<char>(attr);
  putWord(entry, kDirTimeOffset, dosTime);
  putWord(entry, kDirDateOffset, dosDate);
  putLong(entry, kDirSizeOffset,
          static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu)));
  std::memset(entry.data() + kDirNameOffset, ' ', kDirNameSize);
  std::memcpy(entry.data() + kDirNameOffset, name.data(), name.size());
  return true;
}

// The next match of a search into the buffer; 18 when none is left.
int advance(Search& s, std::span<char> entry) {
  while (s.next < s.names.size()) {
    const std::string& name = s.names[s.next++];
    if (fillEntry(entry, s.dir, name)) return 0;
  }
  s = Search{};  // finished: the slot is free again
  return err::NoMoreFiles;
}

Search* searchOf(std::span<char> entry) {
  if (std::memcmp(entry.data(), kMagic, 4) != 0) return nullptr;
  std::uint32_t number = 0;
  for (int i = 0; i < 4; ++i)
    number |= static_cast<std::uint32_t>(static_cast<unsigned char>(entry[4 + i])) << (8 * i);
  if (number == 0) return nullptr;
  for (auto& s : searches)
    if (s.number == number) return &s;
  return nullptr;
}

Search& newSearch(std::span<char> entry) {
  // Reuse the slot of the search with the smallest number (the oldest).
  Search* slot = &searches[0];
  for (auto& s : searches)
    if (s.number < slot->number) slot = &s;
  *slot = Search{};
  slot->number = ++lastNumber == 0 ? ++lastNumber : lastNumber;
  std::memset(entry.data(), 0, 21);
  std::memcpy(entry.data(), kMagic, 4);
  putLong(entry, 4, slot->number);
  return *slot;
}

int dosCode(int e, bool removing) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return err::PathNotFound;
    case EBUSY:
      return removing ? err::CantDeleteCurrentDirectory : err::AccessDenied;
    default:
      return err::AccessDenied;  // EACCES, EPERM, EEXIST, ENOTEMPTY, EROFS, ENOSPC
  }
}

}  // namespace

int SETDIR(std::string_view filePattern, std::span<char> entry) {
  setErrorCode(0);
  auto copy = dosCopy(filePattern);
  if (!copy) return fail(err::PathNotFound);
  if (entry.size() < kDirEntrySize) return fail(err::InvalidData);
  firstPending = true;
  savedResult = 0;

  std::string dir = ".", pattern = *copy;
  if (auto slash = copy->rfind('/'); slash != std::string::npos) {
    dir = slash == 0 ? "/" : copy->substr(0, slash);
    pattern = copy->substr(slash + 1);
  }
  if (pattern == "*.*") pattern = "*";

  Search& s = newSearch(entry);
  s.dir = dir;
  int result = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > static_cast<std::size_t>(kDirNameSize)) continue;
      if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
        s.names.push_back(std::move(name));
    }
    closedir(d);
    std::sort(s.names.begin(), s.names.end());
    result = advance(s, entry);
    if (result != 0 && !hasWildcard(pattern)) result = err::FileNotFound;
  } else {
    result = errno == EACCES ? err::AccessDenied : err::PathNotFound;
    s = Search{};
  }
  savedResult = result;
  return fail(result);
}

int NEXTDIR(std::span<char> entry) {
  setErrorCode(0);
  if (firstPending) {
    firstPending = false;
    return fail(savedResult);
  }
  if (entry.size() < kDirEntrySize) return fail(err::InvalidData);
  Search* s = searchOf(entry);
  if (s == nullptr) return fail(err::NoMoreFiles);
  return fail(advance(*s, entry));
}

int MAKEDIR(std::string_view path) {
  setErrorCode(0);
  auto copy = dosCopy(path);
  if (!copy) return fail(err::PathNotFound);
  if (mkdir(copy->c_str(), 0777) != 0) return fail(dosCode(errno, false));
  return 0;
}

int REMOVEDIR(std::string_view path) {
  setErrorCode(0);
  auto copy = dosCopy(path);
  if (!copy) return fail(err::PathNotFound);
  // POSIX lets a process remove its own working directory; DOS did not.
  struct stat target {
  }, here{};
  if (stat(copy->c_str(), &target) == 0 && stat(".", &here) == 0 && target.st_dev == here.st_dev &&
      target.st_ino == here.st_ino)
    return fail(err::CantDeleteCurrentDirectory);
  if (rmdir(copy->c_str()) != 0) return fail(dosCode(errno, true));
  return 0;
}

}  // namespace quarv
