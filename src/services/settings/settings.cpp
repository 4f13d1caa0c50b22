/*
 * Loads the program's configuration from one private text file, checks it strictly and keeps a
 * single copy for the run; it can also write a new file in the same format. The first call that
 * needs settings finds the path from the environment, reads the whole file into memory, parses it
 * line by line and stores the result, which later calls return by reference. Settings handed in
 * directly replace that copy, and the passwords in it can be wiped while the rest stays usable.
 * Every rejected file ends in a SettingsError, and file text held in memory is overwritten on
 * success and on failure.
 */
#include "services/settings/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace quarv {

namespace fs = std::filesystem;

namespace {

// Also the size of the read buffer. A file has to leave at least one byte of it free, so 65535
// bytes is the largest that is accepted.
constexpr std::size_t kMaxFileSize = 64 * 1024;
// An owner password used as a key without stretching has at least this
// many characters (quarvadm init makes 32 random letters and digits).
constexpr std::size_t kKeyPasswordLength = 32;
// The parser accepts these names only, in exactly this spelling, and settingsText writes one line
// for each in this order.
constexpr std::string_view kPorts[] = {"PRN", "LPT1", "LPT2", "LPT3", "LPT4"};

std::string quoted(const fs::path& p) { return p.string(); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The carriage return is dropped at the end only, so files with CR LF line ends parse like the
  // others.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string homeDirectory() {
  // An empty HOME counts as unset, and the password database is asked instead.
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// True for an empty string, so callers check the length as well.
bool isHex(std::string_view s) {
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Refuses control characters, a tab inside the value included. Bytes from 0x80 up pass, so UTF-8
// text is accepted.
bool printable(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

[[noreturn]] void fail(const fs::path& path, int line, const std::string& what) {
  throw SettingsError("The settings file " + quoted(path) + " has a fault on line " +
                      std::to_string(line) + ": " + what + ".");
}

// "queue: Office" gives the queue "Office", while "queue:" and an empty value both give the
// default queue. A file target has no such default, so "file:" alone is an error.
PrinterTarget parsePrinter(std::string_view v, const fs::path& path, int line) {
  if (v.empty()) return {};
  if (v.starts_with("queue:")) return {PrinterTarget::Kind::Queue, std::string(trim(v.substr(6)))};
  if (v.starts_with("file:")) {
    std::string_view name = trim(v.substr(5));
    if (name.empty()) fail(path, line, "a printer file needs a path after \"file:\"");
    return {PrinterTarget::Kind::File, std::string(name)};
  }
  fail(path, line, "a printer is \"queue:NAME\" or \"file:PATH\"");
}

// The bytes are overwritten before clear(), which by itself only sets the length to 0.
// explicit_bzero is used because a plain memset of memory that is not read again may be optimized
// away.
void wipeText(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

// Empty until settings() has read a file or useSettings() has supplied values. As a static inside
// a function it is built on first use, whatever the order in which other static objects start.
std::optional<Settings>& current() {
  static std::optional<Settings> s;
  return s;
}

bool& passwordsForgotten() {
  static bool forgotten = false;
  return forgotten;
}

// Makes every missing folder of `dir` with mode 0700.
void makeFolders(const fs::path& dir) {
  // The recursion makes parents first and stops at a folder that exists or at the empty parent of
  // a relative path: for "a/b" it makes "a", then "a/b". EEXIST is no error, since another process
  // may make the folder between the test and mkdir.
  if (dir.empty() || fs::exists(dir)) return;
  makeFolders(dir.parent_path());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw SettingsError("Cannot make the folder " + quoted(dir) + " for the settings file (" +
                        std::strerror(errno) + ").");
}

}  // namespace

PrinterTarget Settings::printer(std::string_view port) const {
  // The map is searched by std::string, so the view is copied into one first.
  auto it = printers.find(std::string(port));
  return it == printers.end() ? PrinterTarget{} : it->second;
}

fs::path settingsPath() {
  if (const char* p = std::getenv("QUARV_CONFIG"); p && *p) return p;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    return fs::path(x) / "quarvin" / "quarvin.conf";
  return fs::path(homeDirectory()) / ".config" / "quarvin" / "quarvin.conf";
}

// One pass takes the lines in any order; rules that involve missing keys or several keys wait
// until the loop is done. The returned Settings holds its own copies, so the caller may wipe
// `text` afterwards.
Settings parseSettings(std::string_view text, const fs::path& path) {
  Settings s;
  s.path = path;
  std::vector<std::string> seen;
  int lineNo = 0;
  while (!text.empty()) {
    // Blank and comment lines are counted too, so the number in a message matches the one an
    // editor shows.
    ++lineNo;
    std::size_t nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    // Without a final newline the rest of the text is the last line, and the empty view ends the
    // loop.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty() || line.front() == '#') continue;

    // The first "=" splits the line and "#" matters only at its start: "password.data = a=b #c"
    // gives the value "a=b #c".
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) fail(path, lineNo, "expected \"key = value\"");
    std::string key(trim(line.substr(0, eq)));
    std::string_view value = trim(line.substr(eq + 1));
    // A repeated key is an error even with the same value, so neither line silently wins.
    for (auto& k : seen)
      if (k == key) fail(path, lineNo, "\"" + key + "\" is set twice");
    seen.push_back(key);

    if (key == "password.data" || key == "password.user") {
      if (value.empty() || !printable(value))
        fail(path, lineNo, "\"" + key + "\" needs a password");
      (key == "password.data" ? s.dataPassword : s.userPassword) = value;
    } else if (key == "handover.secret" || key == "log.secret") {
      // Two hex digits make a byte, hence the even count; 32 digits are 16 bytes.
      if (value.size() < 32 || value.size() % 2 != 0 || !isHex(value))
        fail(path, lineNo, "\"" + key + "\" must be an even number of hex digits, 32 or more");
      (key == "handover.secret" ? s.handoverSecret : s.logSecret) = value;
    } else if (key == "handover.ttl") {
      long ttl = 0;
      // from_chars stops at the first character that is no digit, so `end` must reach the end of
      // the value: "60s" is refused. An empty or overflowing number is reported in `ec`. The upper
      // limit, 86400 seconds, is one day.
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ttl);
      if (ec != std::errc() || end != value.data() + value.size() || ttl < 1 || ttl > 86400)
        fail(path, lineNo, "\"handover.ttl\" must be a number of seconds from 1 to 86400");
      s.handoverTtl = ttl;
    } else if (key == "cipher.salt") {
      if (value.size() != 32 || !isHex(value))
        fail(path, lineNo, "\"cipher.salt\" must be 32 hex digits");
      s.cipherSalt = value;
    } else if (key == "cipher.keys") {
      if (value == "argon2id")
        s.keyDerivation = Settings::KeyDerivation::Argon2id;
      else if (value == "blake2b")
        s.keyDerivation = Settings::KeyDerivation::Blake2b;
      else
        fail(path, lineNo, "\"cipher.keys\" is \"argon2id\" or \"blake2b\"");
    } else if (key == "mouse") {
      if (value == "point")
        s.mouse = Settings::Mouse::Point;
      else if (value == "on")
        s.mouse = Settings::Mouse::On;
      else if (value == "off")
        s.mouse = Settings::Mouse::Off;
      else
        fail(path, lineNo, "\"mouse\" must be point, on or off");
    } else if (key == "stations") {
      if (value != "alone" && value != "shared")
        fail(path, lineNo, "\"stations\" is \"alone\" or \"shared\"");
      s.stations = value == "shared" ? Settings::Stations::Shared : Settings::Stations::Alone;
    } else if (key == "report.encoding") {
      if (value == "utf-8")
        s.reportEncoding = Settings::ReportEncoding::Utf8;
      else if (value == "cp437")
        s.reportEncoding = Settings::ReportEncoding::Cp437;
      else
        fail(path, lineNo, "\"report.encoding\" is \"utf-8\" or \"cp437\"");
    } else if (key.starts_with("printer.")) {
      // 8 is the length of "printer.", so "printer.LPT1" leaves "LPT1".
      std::string port = key.substr(8);
      bool known = false;
      for (auto p : kPorts) known = known || port == p;
      if (!known) fail(path, lineNo, "unknown printer port \"" + port + "\" (PRN, LPT1 to LPT4)");
      s.printers[port] = parsePrinter(value, path, lineNo);
    } else {
      fail(path, lineNo, "unknown setting \"" + key + "\"");
    }
  }
  // The loop refuses empty values for these three keys, so an empty field here means that its line
  // is missing.
  for (auto [name, field] :
       {std::pair{"password.data", &s.dataPassword}, std::pair{"password.user", &s.userPassword},
        std::pair{"handover.secret", &s.handoverSecret}})
    if (field->empty())
      throw SettingsError("The settings file " + quoted(path) + " does not set \"" + name +
                          "\": add it, or make a new file with `quarvadm init`.");
  if (s.keyDerivation == Settings::KeyDerivation::Blake2b) {
    // Without stretching, only a long random password keeps the files safe.
    if (s.cipherSalt.empty())
      throw SettingsError("The settings file " + quoted(path) +
                          " sets \"cipher.keys = blake2b\" without \"cipher.salt\": add a salt "
                          "of 32 hex digits, or make a new file with `quarvadm init`.");
    // Checked after the loop because "cipher.keys" may come before the passwords. A password of 31
    // bytes fails here but is accepted with argon2id.
    for (auto [name, field] :
         {std::pair{"password.data", &s.dataPassword}, std::pair{"password.user", &s.userPassword}})
      if (field->size() < kKeyPasswordLength)
        throw SettingsError("The settings file " + quoted(path) +
                            " sets \"cipher.keys = "
                            "blake2b\", which needs \"" +
                            name + "\" of " + std::to_string(kKeyPasswordLength) +
                            " characters or more: use \"cipher.keys = argon2id\" for a shorter "
                            "one.");
  }
  return s;
}

Settings readSettings(const fs::path& path) {
  // Without O_NONBLOCK a pipe in the path would keep the open waiting for
  // a writer; anything but a regular file is refused below.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR, where a part of the path is not a folder, also means that no settings file is
    // there.
    if (errno == ENOENT || errno == ENOTDIR)
      throw SettingsError("No settings file at " + quoted(path) +
                          ": run `quarvadm init` first, or set QUARV_CONFIG to the settings file "
                          "of this directory.");
    throw SettingsError("Cannot read the settings file " + quoted(path) + " (" +
                        std::strerror(errno) + ").");
  }
  struct stat st {};
  std::string text;
  try {
    // fstat looks at the open descriptor, not the path, so the checks apply to the very file that
    // is read below.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
      throw SettingsError("The settings path " + quoted(path) + " is not a file.");
    // Any permission bit for group or others refuses the file: 0640 & 077 is 040, while 0600 and
    // 0400 give 0.
    if (st.st_mode & 077)
      throw SettingsError("The settings file " + quoted(path) +
                          " is open to other users: run `chmod 600 " + quoted(path) + "`.");
    if (st.st_size > static_cast<off_t>(kMaxFileSize))
      throw SettingsError("The settings file " + quoted(path) + " is too large to be settings.");
    // Allocated once at full size, so the string never grows and leaves copies of the secrets in
    // memory that wipeText cannot reach.
    text.resize(kMaxFileSize);
    std::size_t got = 0;
    for (;;) {
      ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        throw SettingsError("Cannot read the settings file " + quoted(path) + " (" +
                            std::strerror(errno) + ").");
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      // A full buffer must be refused before the next read: a read of 0 bytes returns 0, which
      // would look like the end of the file and let cut-off text through.
      if (got == text.size())
        throw SettingsError("The settings file " + quoted(path) + " is too large to be settings.");
    }
    close(fd);
    // Tells the handler below that the descriptor is already closed when parseSettings throws.
    fd = -1;
    Settings s = parseSettings(std::string_view(text.data(), got), path);
    wipeText(text);
    return s;
  } catch (...) {
    if (fd >= 0) close(fd);
    wipeText(text);
    throw;
  }
}

const Settings& settings() {
  // A failed read throws and stores nothing, so the next call tries again.
  if (!current()) current() = readSettings(settingsPath());
  return *current();
}

const Settings& settingsOrDefaults() {
  static const Settings defaults;
  try {
    return settings();
  } catch (const SettingsError&) {
    // The defaults are not stored as the current settings, so a later call picks up the file once
    // it can be read. Exceptions other than SettingsError pass through.
    return defaults;
  }
}

void useSettings(Settings s) {
  current() = std::move(s);
  // The new settings bring their own passwords, so the mark from an earlier wipe no longer
  // applies.
  passwordsForgotten() = false;
}

// The wipe acts on the shared copy, so references from settings() see empty passwords from then
// on; the other secrets stay. Before any settings are loaded it does nothing and the flag stays
// false.
void forgetOwnerPasswords() {
  if (!current()) return;
  wipeText(current()->dataPassword);
  wipeText(current()->userPassword);
  passwordsForgotten() = true;
}

bool ownerPasswordsForgotten() { return passwordsForgotten(); }

// The result holds the passwords and secrets in plain text; createSettingsFile wipes its copy
// after writing.
std::string settingsText(const Settings& s) {
  std::string t =
      "# QUARVIN settings. Keep this file to yourself (mode 0600): the data files\n"
      "# can be read only with these passwords, and only for as long as they stay\n"
      "# the same.\n"
      "password.data = " +
      s.dataPassword +
      "\n"
      "password.user = " +
      s.userPassword +
      "\n"
      "handover.secret = " +
      s.handoverSecret +
      "\n"
      "handover.ttl = " +
      std::to_string(s.handoverTtl) + "\n";
  // Optional secrets are written only when set, because parseSettings refuses an empty value for
  // them. "cipher.keys" is left out for argon2id, which is what its absence means.
  if (!s.cipherSalt.empty()) t += "cipher.salt = " + s.cipherSalt + "\n";
  if (s.keyDerivation == Settings::KeyDerivation::Blake2b) t += "cipher.keys = blake2b\n";
  if (!s.logSecret.empty()) t += "log.secret = " + s.logSecret + "\n";
  t += "\n"
       "# The mouse, where the terminal reports it: point (a click acts where it\n"
       "# points, the wheel scrolls), on (clicks are Enter, Esc and Ctrl-Enter,\n"
       "# motion moves the bar) or off.\n"
       "mouse = " +
       std::string(s.mouse == Settings::Mouse::Point ? "point"
                   : s.mouse == Settings::Mouse::On  ? "on"
                                                     : "off") +
       "\n"
       "\n"
       "# The characters of reports to disk and to the printers: utf-8, or cp437\n"
       "# for a printer that wants the bytes of the PC code page.\n"
       "report.encoding = " +
       std::string(s.reportEncoding == Settings::ReportEncoding::Cp437 ? "cp437" : "utf-8") +
       "\n"
       "\n"
       "# Printers: queue:NAME (print service queue; queue: is the default queue)\n"
       "# or file:PATH (appended to a file).\n";
  // Each known port gets a line even if the map has none for it: the default target becomes
  // "queue:", which reads back as the default queue.
  for (auto port : kPorts) {
    PrinterTarget p = s.printer(port);
    t += "printer." + std::string(port) + " = " +
         (p.kind == PrinterTarget::Kind::File ? "file:" : "queue:") + p.name + "\n";
  }
  t += "\n"
       "# Stations: alone (one program at a time works on the data files) or shared\n"
       "# (several programs on this host at the same time; a local file system only).\n"
       "stations = " +
       std::string(s.stations == Settings::Stations::Shared ? "shared" : "alone") + "\n";
  return t;
}

void createSettingsFile(const Settings& s, const fs::path& path) {
  makeFolders(path.parent_path());
  // O_EXCL makes the test for an existing file and the creation one step, so a file that appears
  // at the last moment is kept too.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST)
      throw SettingsError("A settings file already exists at " + quoted(path) +
                          "; it is kept as it is.");
    throw SettingsError("Cannot create the settings file " + quoted(path) + " (" +
                        std::strerror(errno) + ").");
  }
  std::string text = settingsText(s);
  std::size_t done = 0;
  // Holds the first error number. Once it is set, the remaining writes and the fsync are skipped,
  // but closing and wiping still happen.
  int failure = 0;
  // The umask can take bits away from the mode given to open; this sets exactly 0600.
  if (fchmod(fd, 0600) != 0) failure = errno;
  while (!failure && done < text.size()) {
    // A write may take only part of the text, so the loop goes on from `done`.
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      failure = errno;
    else
      done += static_cast<std::size_t>(n);
  }
  // Success is reported only after the system was asked to put the data on disk.
  if (!failure && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && !failure) failure = errno;
  wipeText(text);
  if (failure) {
    // A partly written file would make the next attempt fail with EEXIST, so it is removed. The
    // message uses the saved number because unlink may change errno.
    unlink(path.c_str());
    throw SettingsError("Cannot write the settings file " + quoted(path) + " (" +
                        std::strerror(failure) + ").");
  }
}

}  // namespace quarv
