// user add, list, level, password and remove: the USER file, opened
// shared as the program keeps it, each change made under a hold.
#include "commands/users.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "commands.h"
#include "data/user.h"
#include "formats/cp437.h"
#include "services/crypto/password.h"
#include "services/crypto/secure.h"
#include "services/values/error.h"
#include "support/echo_off.h"
#include "support/store.h"
#include "support/tool_error.h"

namespace quarv::adm {

namespace {

DataFile& userFile() { return *findDataFile("USER"); }

// A user id as the data files hold it: 1 to 10 characters of the code
// page, without leading or trailing blanks.
std::string userId(const std::string& typed) {
  std::string bad;
  auto id = toCp437(typed, &bad);
  if (!id) throw ToolError("The user id holds " + bad + ".");
  while (!id->empty() && id->back() == ' ') id->pop_back();
  if (id->empty()) throw ToolError("A user id cannot be blank.");
  if (id->front() == ' ') throw ToolError("A user id cannot begin with a blank.");
  if (id->size() > 10) throw ToolError("A user id has 10 characters at most.");
  return *id;
}

// One line from standard input, without echo when it is a terminal.
std::string readPasswordLine(const std::string& id) {
  bool tty = isatty(STDIN_FILENO);
  std::optional<EchoOff> echoOff;
  if (tty) {
    std::fprintf(stderr, "Password for %s (Enter for none): ", toUtf8(id).c_str());
    echoOff.emplace(STDIN_FILENO);
  }
  std::string line;
  line.reserve(256);  // typed bytes stay in this one buffer, wiped below
  bool gotAny = false, ended = false;
  char c = 0;
  while (!ended) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    gotAny = true;
    if (c == '\n')
      ended = true;
    else if (line.size() < 255)
      line += c;
  }
  c = 0;
  if (tty) {
    echoOff.reset();
    std::fputc('\n', stderr);
  }
  if (!gotAny) {
    wipe(line);
    throw ToolError("No password line on standard input (an empty line is a blank password).");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The password's hash; the password is what the sign-on lets one type:
// 10 characters at most, codes 32 to 254.
std::string passwordHash(const std::string& id) {
  std::string line = readPasswordLine(id);
  WipeOnExit wipeLine(line);
  auto typed = toCp437(line);
  if (!typed)
    throw ToolError("The password holds a character that cannot be typed at the sign-on.");
  WipeOnExit wipeTyped(*typed);
  for (unsigned char b : *typed)
    if (b == 0xFF)
      throw ToolError("The password holds a character that cannot be typed at the sign-on.");
  std::size_t n = typed->size();
  while (n > 0 && (*typed)[n - 1] == ' ') --n;
  if (n > 10) throw ToolError("A password has 10 characters at most.");
  return hashPassword(*typed);
}

int checkedLevel(int level) {
  if (level < 0 || level > 255) throw ToolError("A level is a number from 0 to 255.");
  return level;
}

// Levels 0 to 9 are the program's; a user above 9 is refused by every
// check, which is how an account is locked.
constexpr int kHighestUsableLevel = 9;
const char* const kLockedNote = "refused everywhere";

std::string levelNote(int level) {
  if (level <= kHighestUsableLevel) return ".";
  return "; above level 9 the user is " + std::string(kLockedNote) + " (the account is locked).";
}

// Finds the user under a hold that the caller keeps; false when absent.
bool findUser(DataFile& f, const std::string& id) {
  f.file.clearBuffer();
  USR.USERID = id;
  const Status found = f.file.GET(USER.BY_USERID);
  if (found.is(err::RecordNotFound)) return false;
  check(f, "GET", found);
  return true;
}

[[noreturn]] void noSuchUser(const std::string& id) {
  throw ToolError("There is no user " + toUtf8(id) + " in USER.DAT.");
}

}  // namespace

void userAdd(const std::string& typedId, int level) {
  std::string id = userId(typedId);
  checkedLevel(level);
  loadOwnerPasswords();
  std::string hash = passwordHash(id);
  DataFile& f = userFile();
  openFile(f, IfMissing::Create);
  {
    Hold hold(f);
    if (findUser(f, id))
      throw ToolError("A user " + toUtf8(id) + " already exists in USER.DAT (as " +
                      toUtf8(USR.USERID.str()) + ").");
    f.file.clearBuffer();
    USR.USERID = id;
    USR.PASSWORD = PASSWORD_SEALED;
    USR.LEVEL = static_cast<Byte>(level);
    USR.PWHASH = hash;
    const Status added = f.file.ADD();
    if (added.is(err::DuplicateKey))
      throw ToolError("A user " + toUtf8(id) + " already exists in USER.DAT.");
    check(f, "ADD", added);
  }
  f.file.CLOSE();
  std::printf("Added user %s with level %d%s\n", toUtf8(id).c_str(), level,
              levelNote(level).c_str());
}

void userList() {
  static const char* kNoneYet =
      "There are no users yet: add the first with `quarvadm user add ID --level N`.\n";
  loadOwnerPasswords();
  DataFile& f = userFile();
  if (!fileExists(f)) {
    std::fputs(kNoneYet, stdout);
    return;
  }
  openFile(f, IfMissing::Fail);
  check(f, "SET", f.file.SET(USER.BY_USERID));
  if (endOfFile(f)) std::fputs(kNoneYet, stdout);
  while (!endOfFile(f)) {
    check(f, "NEXT", f.file.NEXT());
    std::string user = toUtf8(USR.USERID.str());
    if (USR.LEVEL > kHighestUsableLevel)
      std::printf("%-10s %3d  %s\n", user.c_str(), USR.LEVEL, kLockedNote);
    else
      std::printf("%-10s %3d\n", user.c_str(), USR.LEVEL);
  }
  f.file.CLOSE();
}

void userLevel(const std::string& typedId, int level) {
  std::string id = userId(typedId);
  checkedLevel(level);
  loadOwnerPasswords();
  DataFile& f = userFile();
  openFile(f, IfMissing::Fail);
  {
    Hold hold(f);
    if (!findUser(f, id)) noSuchUser(id);
    USR.LEVEL = static_cast<Byte>(level);
    check(f, "PUT", f.file.PUT());
  }
  f.file.CLOSE();
  std::printf("User %s now has level %d%s\n", toUtf8(USR.USERID.str()).c_str(), level,
              levelNote(level).c_str());
}

void userPassword(const std::string& typedId) {
  std::string id = userId(typedId);
  loadOwnerPasswords();
  DataFile& f = userFile();
  openFile(f, IfMissing::Fail);
  // Asked for only when the user exists, and hashed outside the hold.
  {
    Hold hold(f);
    if (!findUser(f, id)) noSuchUser(id);
  }
  std::string hash = passwordHash(id);
  {
    Hold hold(f);
    if (!findUser(f, id)) noSuchUser(id);
    USR.PASSWORD = PASSWORD_SEALED;
    USR.PWHASH = hash;
    check(f, "PUT", f.file.PUT());
  }
  f.file.CLOSE();
  std::printf("Changed the password of user %s.\n", toUtf8(USR.USERID.str()).c_str());
}

void requireUser(const std::string& typedId, int level) {
  std::string id = userId(typedId);
  loadOwnerPasswords();
  DataFile& f = userFile();
  openFile(f, IfMissing::Fail);
  bool found = findUser(f, id);
  int stored = USR.LEVEL;
  f.file.CLOSE();
  if (!found) noSuchUser(id);
  if (stored != level)
    throw ToolError("User " + toUtf8(id) + " has level " + std::to_string(stored) + ", not " +
                    std::to_string(level) + "; the token would be refused.");
}

void userRemove(const std::string& typedId) {
  std::string id = userId(typedId);
  loadOwnerPasswords();
  DataFile& f = userFile();
  openFile(f, IfMissing::Fail);
  std::string stored;
  {
    Hold hold(f);
    if (!findUser(f, id)) noSuchUser(id);
    stored = USR.USERID.str();
    check(f, "DELETE", f.file.DELETE());
  }
  f.file.CLOSE();
  std::printf("Removed user %s.\n", toUtf8(stored).c_str());
}

}  // namespace quarv::adm
