// The installation's settings: the two owner passwords, the hand-over
// secret and the printer map, in one file of `key = value` lines that
// `quarvadm init` creates with mode 0600. Blank lines and lines starting
// with "#" are ignored; every other line must be a known key.
//
//   KEY              VALUE
//   password.data    owner password of ADDRESS, APPTS, DIRECT, MISCNBRS, REFERENC
//   password.user    owner password of USER
//   handover.secret  hex, at least 32 digits: signs hand-over tokens
//   handover.ttl     optional: seconds a minted hand-over token lives (default 60)
//   cipher.salt      optional: 32 hex digits, the salt of the owner passwords'
//                    keys; without it the fixed salt of the first installations
//   cipher.keys      optional: how a password becomes its file key: "argon2id"
//                    (slow stretching, the default) or "blake2b" (one keyed
//                    hash, for passwords of 32 characters or more that are
//                    random enough to be keys on their own; needs cipher.salt)
//   log.secret       optional: hex, at least 32 digits: seals the access log's
//                    records; without it a key derived from handover.secret
//   mouse            optional: point, on (the default) or off: point, a
//                    click acts where it points and the wheel scrolls; on,
//                    clicks are keys and motion moves the bar; off, the
//                    program asks the terminal for no mouse reports
//   report.encoding  optional: the characters of reports to disk and to the
//                    printers: utf-8 (the default) or cp437 (the bytes of the
//                    PC code page, for a printer that wants them)
//   printer.PRN      optional: where the standard printer prints
//   printer.LPT1 .. printer.LPT4
//                    optional: where each printer port prints
//   stations         optional: alone (the default) or shared: alone, the
//                    program has the data files to itself for its run;
//                    shared, several programs work on them at the same
//                    time (one host, a local file system)
//
// A printer value is "queue:NAME" (a queue of the system's print service),
// "queue:" or nothing (its default queue), or "file:PATH" (appended to a
// file); a port without a line prints to the default queue.
//
// Where it is: $QUARV_CONFIG, else $XDG_CONFIG_HOME/quarvin/quarvin.conf,
// else ~/.config/quarvin/quarvin.conf. A file that others than its owner
// may read is refused, since it holds the keys of the data files. No
// message of this layer ever holds a value.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quarv {

struct PrinterTarget {
  enum class Kind { Queue, File };
  Kind kind = Kind::Queue;
  std::string name;  // queue name (empty: the default queue) or file path
};

struct Settings {
  std::filesystem::path path;  // where they were read from
  std::string dataPassword;
  std::string userPassword;
  std::string handoverSecret;  // hex
  long handoverTtl = 60;
  std::string cipherSalt;  // hex; empty: the fixed salt of the first installations
  enum class KeyDerivation { Argon2id, Blake2b };
  KeyDerivation keyDerivation = KeyDerivation::Argon2id;
  std::string logSecret;  // hex; empty: derived from the hand-over secret
  enum class Mouse { Off, On, Point };
  Mouse mouse = Mouse::On;
  enum class ReportEncoding { Utf8, Cp437 };
  ReportEncoding reportEncoding = ReportEncoding::Utf8;
  std::map<std::string, PrinterTarget> printers;  // by port: "PRN", "LPT1" ..
  // Whether other programs may work on the data files at the same time.
  enum class Stations { Alone, Shared };
  Stations stations = Stations::Alone;

  // The target of a port; the default queue when the map has none.
  PrinterTarget printer(std::string_view port) const;
};

// One plain sentence that says what is wrong and what to do about it.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the settings file is looked for, from the environment.
std::filesystem::path settingsPath();

// The settings of a file's text; `path` names the file in messages.
Settings parseSettings(std::string_view text, const std::filesystem::path& path);
// Reads and checks the file: missing, unreadable, readable by others or
// malformed are SettingsError.
Settings readSettings(const std::filesystem::path& path);

// The settings of this run, read from settingsPath() on first use.
const Settings& settings();
// The same, or the defaults of Settings while the file cannot be read
// (opening the data files tells the user why): for what must work before.
const Settings& settingsOrDefaults();
// Use these settings for the rest of the run instead (tests, tools).
void useSettings(Settings s);
// Wipes the owner passwords of this run's settings, once their keys are
// made (the files keep the keys).
void forgetOwnerPasswords();
// True when forgetOwnerPasswords() has wiped them.
bool ownerPasswordsForgotten();

// The file text for the settings, as readSettings reads it back.
std::string settingsText(const Settings& s);
// Writes a new settings file with mode 0600, its folder made with mode
// 0700 when missing. An existing file is never overwritten: SettingsError.
void createSettingsFile(const Settings& s, const std::filesystem::path& path);

}  // namespace quarv
