// seed: plausible synthetic records, the same ones for the same seed, for
// demonstrations and measurements. All records are added in one batch (one
// transaction), so that the records layer can sort the keys once at the
// end instead of inserting every entry, and a seed that fails or is
// interrupted adds nothing.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "commands.h"
#include "commands/seed_words.h"
#include "data/data.h"
#include "services/values/dates.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "support/counted.h"
#include "support/progress.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

// splitmix64: small, fast, and the same numbers on every machine, which
// the standard library's distributions do not promise.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  // The state moves by a fixed step and the mixing works only on a copy, so one 64-bit number is
  // all that has to be kept between calls. Unsigned overflow wraps by definition, and the
  // arithmetic relies on that.
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1, so n must be above zero. Callers add their own base: 2000 + below(8000) is
  // 2000 to 9999.
  long below(long n) { return static_cast<long>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t s_;
};

// Built digit by digit and kept as text, so leading zeros stay and the length is always n, as in
// "0042".
std::string digits(Rng& r, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + r.below(10));
  return s;
}

std::string phone(Rng& r, std::string_view area) {
  return std::string(area) + "-555-" + digits(r, 4);
}

// Sentences laid into a memo of lines of a width, broken between words;
// what does not fit is left out.
template <std::size_t N>
void fillMemo(Text<N>& memo, int width, Rng& r, int sentences) {
  memo.clear();
  // The memo is one flat run of N bytes with no line breaks in it: column col of a line sits at
  // line * width + col. With a width of 75, column 4 of the second line is byte 79. Bytes left
  // over after the last whole line stay unused.
  std::size_t lines = N / width, line = 0, col = 0;
  for (int s = 0; s < sentences; ++s) {
    std::string_view text = r.pick(words::kSentences);
    while (!text.empty()) {
      std::size_t sp = text.find(' ');
      std::string_view word = text.substr(0, sp);
      text = sp == std::string_view::npos ? std::string_view() : text.substr(sp + 1);
      // A word that is not first on its line also needs a space before it. At width 47 with col at
      // 43, a four-letter word needs 5, which makes 48, so it moves to the next line and needs
      // only 4 there.
      std::size_t need = word.size() + (col ? 1 : 0);
      if (col + need > static_cast<std::size_t>(width)) {
        ++line;
        col = 0;
        need = word.size();
      }
      if (line >= lines) return;
      // The space is only stepped over, not written: the memo was cleared at the start.
      if (col) ++col;
      std::memcpy(&memo[line * width + col], word.data(), word.size());
      col += word.size();
    }
  }
}

// " 1/05/26": the month/day/year date text.
std::string dateText(long date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d/%02d/%02d", monthOf(date), dayOf(date), yearOf(date) % 100);
  return buf;
}

void makeDirect(Rng& r, long) {
  // DIR is shared by all records of the run, so each one starts from a fresh record. Without this,
  // a field filled only by chance, such as ALTEXT or MEMO, would keep the text of the record
  // before.
  DIR = DirRecord{};
  DIR.LASTNAME = r.pick(words::kLastNames);
  DIR.FIRSTNAM = r.pick(words::kFirstNames);
  DIR.ORGCODE = r.pick(words::kDepartments);
  DIR.EXT = std::to_string(2000 + r.below(8000));
  if (r.chance(40)) DIR.ALTEXT = phone(r, r.pick(words::kCities).areaCode);
  DIR.LOCCODE = r.pick(words::kLocations);
  DIR.EMPSTAT = r.pick(words::kStatuses);
  // "Look for memo": Y when the memo holds something, as a user sets it.
  DIR.COMMENT = "N";
  if (r.chance(15)) {
    fillMemo(DIR.MEMO, 47, r, 1 + r.below(4));
    DIR.COMMENT = "Y";
  }
}

void makeMiscnbrs(Rng& r, long) {
  MIS = MisRecord{};
  MIS.DESCRIPTION =
      std::string(r.pick(words::kServices)) + ", " + std::string(r.pick(words::kServicePlaces));
  MIS.PHONENBR = r.chance(50) ? std::to_string(2000 + r.below(8000))
                              : phone(r, r.pick(words::kCities).areaCode);
  MIS.COMMENTS = r.pick(words::kServiceNotes);
}

void makeReferenc(Rng& r, long) {
  REF = RefRecord{};
  std::string d(r.pick(words::kTopics));
  if (r.chance(50)) d += " - " + std::string(r.pick(words::kDepartments));
  REF.DESCRIPTION = d;
  // Days stop at 28 so that the date exists in every month; the years run from 2015 to 2026.
  REF.DATE = dateText(dateNumber(1 + r.below(12), 1 + r.below(28), 2015 + r.below(12)));
  fillMemo(REF.COMMENTS, 75, r, 2 + r.below(8));
}

void makeAddress(Rng& r, long) {
  ADD = AddRecord{};
  const auto& company = r.pick(words::kCompanies);
  // One city is drawn and used for the phone numbers, state, country and postal code alike, so
  // that the parts of an address agree.
  const auto& city = r.pick(words::kCities);
  std::string first(r.pick(words::kFirstNames)), last(r.pick(words::kLastNames));
  ADD.FIRST = first;
  ADD.LAST = last;
  ADD.COMPANY = company.name;
  ADD.PHONE = phone(r, city.areaCode);
  if (r.chance(30)) ADD.EXT = std::to_string(100 + r.below(900));
  if (r.chance(50)) ADD.PHONE2 = "mobile " + phone(r, city.areaCode);
  if (r.chance(40)) ADD.FAX = phone(r, city.areaCode);
  std::string mail = first + "." + last + "@" + std::string(company.domain);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char may hold.
  for (char& c : mail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ADD.EMAIL = mail;
  ADD.ADDRESS1 = std::to_string(1 + r.below(9999)) + " " + std::string(r.pick(words::kStreets));
  if (r.chance(30)) ADD.ADDRESS2 = "Suite " + std::to_string(100 + r.below(900));
  ADD.CITY = city.city;
  ADD.STATE = city.state;
  ADD.COUNTRY = city.country;
  ADD.ZIPCODE = std::string(city.zipPrefix) + digits(r, 2);
  ADD.COMMENT = r.pick(words::kContactRoles);
  if (r.chance(20)) fillMemo(ADD.ADDRMEMO, 75, r, 1 + r.below(4));
}

// Days one after another from the first date, with an odd day left out,
// so that every record has a date of its own.
long nextDay = 0;

void makeAppts(Rng& r, long) {
  APP = AppRecord{};
  if (nextDay > kLastDate) throw ToolError("The dates run past 31 December 2099; seed fewer days.");
  APP.DATE = static_cast<std::int32_t>(nextDay);
  // Moving on by one or two days keeps the dates strictly rising, so no date comes twice within a
  // run.
  nextDay += r.chance(20) ? 2 : 1;
  int n = static_cast<int>(r.below(7));
  for (int i = 0; i < n; ++i) {
    int slot = static_cast<int>(17 + r.below(20));  // 8:00 to 17:30
    // A slot drawn twice is left as it is, so n is only an upper limit, and AM and PM count filled
    // slots, not draws.
    if (!APP.APPOINTMENT[slot - 1].blank()) continue;
    APP.APPOINTMENT[slot - 1] = r.pick(words::kAppointments);
    // Slots are half hours counted from 1, with 17 at 8:00. Slot 24 is 11:30, the last of the
    // morning, and 25 is noon; the array itself counts from 0, hence slot - 1.
    ++(slot <= 24 ? APP.AM : APP.PM);
  }
  if (r.chance(20)) fillMemo(APP.COMMENTS, 70, r, 1 + r.below(3));
}

void makeLog(Rng& r, long) {
  static constexpr std::string_view users[] = {"OPERATOR", "MANAGER", "CLERK", "SUPERVISOR",
                                               "NIGHTDESK"};
  static constexpr std::string_view choices[] = {
      "MAIN_MENU",    "MGMT_MENU",  "OPERATORMNU", "SHO_LASTNAME", "SHO_DEPART", "SHO_PHONE",
      "UP_DIRECTOR2", "RPT_DEPART", "MISCNBRS",    "SHO_REFER",    "SHO_LAST",   "CALENDAR"};
  // The empty action stands four times among seven so that plain entries outnumber the forms
  // opened to add, change or delete.
  static constexpr std::string_view acts[] = {"", "", "", "", "Add", "Update", "Delete"};
  LOG = LogRecord{};
  LOG.USERID = r.pick(users);
  LOG.ACCESSDATE = static_cast<std::int32_t>(nextDay);
  LOG.ACCESSTIME = static_cast<std::int32_t>(
      timeNumber(8 + r.below(10), r.below(60), r.below(60), r.below(100)));
  // About one record in ten moves the log to the next day. At the last date the day stays put, so
  // a long log goes on there where makeAppts would throw.
  if (r.chance(10)) nextDay = std::min(nextDay + 1, kLastDate);
  LOG.PROGRAMID = "direct";
  if (r.chance(15)) {
    LOG.ACT = "LogON";
    LOG.MENUCHOICE = "(User Password)";
  } else {
    LOG.ACT = r.pick(acts);
    LOG.MENUCHOICE = r.pick(choices);
  }
  // Drawn apart from the action, so a sign-on can be denied as well; the level is 6 to 9.
  if (r.chance(5)) {
    LOG.DENIED = "DENIED";
    LOG.DENIEDLEVEL = static_cast<Byte>(6 + r.below(4));
  }
}

void makeLevel(Rng&, long i) {
  LEV = LevRecord{};
  // The record's number is the level itself. The limit of 256 in kMakers keeps it within 0 to 255,
  // so the cast to a byte loses nothing.
  LEV.LEVEL = static_cast<Byte>(i);
  LEV.DESC = i < 10 ? std::string(words::kLevelNames[i]) : "Level " + std::to_string(i);
}

// Key names and codes of the program's keyboard.
struct KeyCode {
  std::string name;
  long code;
};
// The order and length of this list matter: makeMosKeys takes entry i for record i, and seedFile
// takes the length as its limit. The 20 named keys, 40 function keys and 26 Ctrl letters make 86.
std::vector<KeyCode> keyCodes() {
  std::vector<KeyCode> k = {{"Esc", key::Esc},
                            {"Enter", key::Enter},
                            {"Backspace", key::Backspace},
                            {"Tab", key::Tab},
                            {"Home", key::Home},
                            {"Up", key::Up},
                            {"PgUp", key::PgUp},
                            {"Left", key::Left},
                            {"Right", key::Right},
                            {"End", key::End},
                            {"Down", key::Down},
                            {"PgDn", key::PgDn},
                            {"Ins", key::Ins},
                            {"Del", key::Del},
                            {"Ctrl-Esc", key::CtrlEsc},
                            {"Ctrl-Enter", key::CtrlEnter},
                            {"Ctrl-Home", key::CtrlHome},
                            {"Ctrl-PgUp", key::CtrlPgUp},
                            {"Ctrl-End", key::CtrlEnd},
                            {"Ctrl-PgDn", key::CtrlPgDn}};
  for (int i = 1; i <= 10; ++i) {
    k.push_back({"F" + std::to_string(i), key::F(i)});
    k.push_back({"Ctrl-F" + std::to_string(i), key::CtrlF(i)});
    k.push_back({"Alt-F" + std::to_string(i), key::AltF(i)});
    k.push_back({"Shift-F" + std::to_string(i), key::ShiftF(i)});
  }
  for (char c = 'A'; c <= 'Z'; ++c) k.push_back({std::string("Ctrl-") + c, key::ctrl(c)});
  return k;
}

void makeMosKeys(Rng&, long i) {
  static const std::vector<KeyCode> codes = keyCodes();
  MOU = MouRecord{};
  MOU.KEY_NAME = codes[i].name;
  MOU.MOKEY_CODE = static_cast<std::int32_t>(codes[i].code);
}

// Ties a file's layout name to the function that fills its record buffer. The function gets the
// record's number within the run, counted from 0, and leaves the adding to seedFile.
struct Maker {
  std::string_view file;
  void (*make)(Rng&, long);
  long most;  // records one seed can make; 0: no limit but the file's own
};

// Each file that seedFile lets past its USER check needs a row here, since the row found is used
// at once. MOS_KEYS has 0 because its limit is taken from keyCodes.
const Maker kMakers[] = {{"ADDRESS", makeAddress, 0},  {"APPTS", makeAppts, 0},
                         {"DIRECT", makeDirect, 0},    {"LEVEL", makeLevel, 256},
                         {"LOG", makeLog, 0},          {"MISCNBRS", makeMiscnbrs, 0},
                         {"MOS_KEYS", makeMosKeys, 0}, {"REFERENC", makeReferenc, 0}};

// Without --from the appointments begin today, so that the calendar's
// clearing of days past a month leaves them; the log begins on a fixed day.
long firstDate(const std::string& from, std::string_view file) {
  if (from.empty()) return file == "APPTS" ? today() : dateNumber(1, 1, 2026);
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The extra %c catches text after the date: "2026-01-05" reads three values, "2026-01-05x" reads
  // four and is refused. The month is tested before daysInMonth is asked about it.
  if (std::sscanf(from.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 ||
      d < 1 || d > daysInMonth(m, y) || y < 1801 || y > 2099)
    throw ToolError("--from takes a date as YYYY-MM-DD, 1801 to 2099.");
  return dateNumber(m, d, y);
}

// Written out here because std::hash may give other values in another library, which would change
// the records a seed makes.
std::uint64_t nameHash(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

}  // namespace

// Refuses bad arguments before the file is opened or created, then lets the file's maker fill the
// record buffer and adds it, count times, inside one batch. Any failure on the way closes the file
// and is thrown on to the caller.
void seedFile(const std::string& name, long count, std::uint64_t seed, const std::string& from) {
  DataFile& f = fileNamed(name);
  const FileLayout& layout = f.layout();
  if (layout.name == "USER")
    throw ToolError("USER is not seeded: users need passwords; add them with `quarvadm user add`.");
  if (count < 0) throw ToolError("--count takes a number of records, 0 or more.");
  const Maker* maker = nullptr;
  for (auto& m : kMakers)
    if (m.file == layout.name) maker = &m;
  long most = maker->most                 ? maker->most
              : layout.name == "MOS_KEYS" ? static_cast<long>(keyCodes().size())
                                          : 0;
  if (most && count > most)
    throw ToolError(std::string(layout.name) + " can be seeded with " + std::to_string(most) +
                    " records at most, since its keys are unique.");
  nextDay = firstDate(from, layout.name);

  loadOwnerPasswords();
  // Must be asked before openFile, which creates a missing file; the catch block uses the answer
  // to decide whether the file may be removed.
  const bool existed = fileExists(f);
  openFile(f, IfMissing::Create);
  // Mixing in the file's name gives each file its own run of numbers, so that one seed used for
  // two files does not repeat the same draws in both.
  Rng rng(seed ^ nameHash(layout.name));
  auto start = std::chrono::steady_clock::now();
  try {
    Progress progress("Seeding " + std::string(layout.diskName), count);
    // Declared inside the try block, so that on an exception the batch is gone before the catch
    // block closes the file.
    Batch batch(f);
    for (long done = 0; done < count; ++done) {
      maker->make(rng, done);
      const Status added = f.file.ADD();
      // Told apart from other errors because it is easily met: seeding LEVEL a second time, for
      // example, begins again at level 0.
      if (added.is(err::DuplicateKey))
        throw ToolError(
            std::string(layout.diskName) +
            " already holds a record with the key value of a new one; seed an empty file.");
      check(f, "ADD", added);
      progress.step();
    }
    progress.during("writing", count, [&](const ProgressHook&) { batch.commit(); });
  } catch (...) {
    f.file.CLOSE();
    // Only after the close, and only for a file that was not there before; one that existed is
    // kept.
    if (!existed) removeFile(f);  // made by this command, still empty
    throw;
  }
  // The time includes the commit, so the rate printed covers the writing as well as the making of
  // records.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.file.CLOSE();
  std::printf("Added %s to %s in %.2f s (%.0f records a second).\n",
              counted(count, "record").c_str(), std::string(layout.diskName).c_str(), seconds,
              seconds > 0 ? count / seconds : 0.0);
}

}  // namespace quarv::adm
