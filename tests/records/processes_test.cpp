// Several processes on one file: exclusive and shared opening, holds, a
// counter raised by eight processes, and writers killed at random moments.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "test_support.h"

namespace quarv::test {
namespace {

using namespace std::chrono_literals;

// A child process running fn; its exit code is fn's result.
struct Child {
  pid_t pid = -1;
  int toChild[2]{-1, -1}, fromChild[2]{-1, -1};
  template <typename Fn>
  explicit Child(Fn fn) {
    EXPECT_EQ(::pipe(toChild), 0);
    EXPECT_EQ(::pipe(fromChild), 0);
    pid = ::fork();
    if (pid == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      int rc = fn(*this);
      ::_exit(rc);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
  }
  // Child side.
  void tell(char c) { (void)!::write(fromChild[1], &c, 1); }
  char wait() {
    char c = 0;
    return ::read(toChild[0], &c, 1) == 1 ? c : 0;
  }
  // Parent side.
  void say(char c) { (void)!::write(toChild[1], &c, 1); }
  char hear() {
    char c = 0;
    return ::read(fromChild[0], &c, 1) == 1 ? c : 0;
  }
  int join() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

class Processes : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string path = (tmp / "TINY.DAT");
  void SetUp() override {
    Tiny t(path);
    t.f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    t.add("COUNTER", "C", 0);
    t.f.CLOSE();
  }
  void TearDown() override { RecordFile::setLockWait(1000ms, 5000ms); }
};

TEST_F(Processes, OpenKeepsOthersOutAndShareLetsThemIn) {
  for (bool childShares : {false, true}) {
    Child c([&](Child& me) {
      Tiny t(path);
      childShares ? t.f.SHARE() : t.f.OPEN();
      me.tell(ERRORCODE() == 0 ? 'y' : 'n');
      me.wait();
      return 0;
    });
    ASSERT_EQ(c.hear(), 'y');
    Tiny t(path);
    t.f.OPEN();
    EXPECT_EQ(ERRORCODE(), 5) << "child shares: " << childShares;
    t.f.SHARE();
    EXPECT_EQ(ERRORCODE(), childShares ? 0 : 5);
    t.f.CLOSE();
    c.say('x');
    EXPECT_EQ(c.join(), 0);
    t.f.OPEN();  // free again once the other has gone
    EXPECT_EQ(ERRORCODE(), 0);
  }
}

TEST_F(Processes, AHoldKeepsOtherWritersWaitingThen43) {
  RecordFile::setLockWait(1000ms, 300ms);
  Child c([&](Child& me) {
    Tiny t(path);
    t.f.SHARE();
    t.f.GET(1);
    t.f.HOLD();
    me.tell(ERRORCODE() == 0 ? 'h' : 'n');
    me.wait();
    t.f.RELEASE();
    me.tell('r');
    me.wait();
    return 0;
  });
  ASSERT_EQ(c.hear(), 'h');
  Tiny t(path);
  t.f.SHARE();
  ASSERT_EQ(ERRORCODE(), 0);
  t.f.GET(1);  // reading goes on during another's hold
  EXPECT_EQ(ERRORCODE(), 0);
  auto start = std::chrono::steady_clock::now();
  t.f.HOLD();
  EXPECT_EQ(ERRORCODE(), 43);
  EXPECT_EQ(ERROR(), "RECORD IS ALREADY HELD");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
  t.r.NAME = "OTHER";
  t.f.PUT();  // a write outside a hold waits its own while, then 43
  EXPECT_EQ(ERRORCODE(), 43);
  c.say('g');
  ASSERT_EQ(c.hear(), 'r');
  t.f.HOLD();
  EXPECT_EQ(ERRORCODE(), 0);
  t.f.GET(1);
  t.r.NUM = 1;
  t.f.PUT();
  EXPECT_EQ(ERRORCODE(), 0);
  c.say('x');
  EXPECT_EQ(c.join(), 0);
}

// What is checked here is that no increment is lost, not how long a hold
// waits: on a loaded machine seven others can keep one process waiting
// past the program's one second (error 43, its own test above), so each
// process here waits as long as it takes.
TEST_F(Processes, EightProcessesRaiseOneCounterWithoutLosingAnIncrement) {
  constexpr int kProcesses = 8, kCycles = 1000;
  std::vector<std::unique_ptr<Child>> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(std::make_unique<Child>([&](Child& me) {
      RecordFile::setLockWait(10min, 10min);
      Tiny t(path);
      t.f.SHARE();
      if (ERRORCODE() != 0) return 10;
      me.wait();  // all start together
      for (int i = 0; i < kCycles; ++i) {
        t.f.HOLD();
        if (ERRORCODE() != 0) return 11;  // a busy error reached the caller
        t.f.GET(1);
        if (ERRORCODE() != 0) return 12;
        t.r.NUM = t.r.NUM + 1;
        t.f.PUT();
        if (ERRORCODE() != 0) return 13;
      }
      return 0;
    }));
  }
  for (auto& c : children) c->say('g');
  for (auto& c : children) EXPECT_EQ(c->join(), 0);
  Tiny t(path);
  t.f.OPEN();
  t.f.GET(1);
  EXPECT_EQ(static_cast<int>(t.r.NUM), kProcesses * kCycles);
}

// A unique code for a write: "C" and the number in base 36, so that it
// fits the six places of TIN:CODE up to 36^5 (in decimal, numbers past
// 99999 were cut and could repeat an earlier one).
std::string codeOf(int seq) {
  std::string digits;
  for (int n = seq; n > 0 || digits.empty(); n /= 36)
    digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36]);
  return "C" + digits;
}

// What a writer reports: each write before it begins and after it returned.
struct Done {
  char op;  // 'A' added, 'P' put (memo version), 'D' deleted
  bool returned;
  int seq;
  long ptr;
};

TEST_F(Processes, AWriterKilledAtAnyMomentLosesNoWriteThatReturned) {
  std::mt19937 rng(12345);
  std::map<long, int> live;     // pointer -> seq of the records the writer added
  std::map<long, int> version;  // pointer -> last memo version reported
  std::set<long> deleted;
  int nextSeq = 1;
  int total = 0;  // writes seen to return
  constexpr int kKills = 200;
  for (int round = 0; round < kKills; ++round) {
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    int start = nextSeq;
    unsigned seed = rng();
    std::vector<long> known;
    for (auto& [p, s] : live) known.push_back(p);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFd[0]);
      std::mt19937 r(seed);
      Tiny t(path);
      t.f.OPEN();
      if (ERRORCODE() != 0) ::_exit(1);
      for (int seq = start;; ++seq) {
        Done d{'A', false, seq, 0};
        unsigned pick = r() % 10;
        auto intent = [&] {
          if (::write(pipeFd[1], &d, sizeof d) != sizeof d) ::_exit(3);
        };
        if (pick < 2 && !known.empty()) {
          d.op = 'P';
          d.ptr = known[r() % known.size()];
          t.f.GET(d.ptr);
          if (ERRORCODE() != 0) ::_exit(4);
          t.r.MEMO = "v" + std::to_string(seq);
          intent();
          t.f.PUT();
        } else if (pick < 3 && !known.empty()) {
          d.op = 'D';
          size_t i = r() % known.size();
          d.ptr = known[i];
          known.erase(known.begin() + i);
          t.f.GET(d.ptr);
          if (ERRORCODE() != 0) ::_exit(5);
          intent();
          t.f.DELETE();
        } else {
          intent();
          t.add("S" + std::to_string(seq % 97), codeOf(seq), seq, "v0");
          d.ptr = t.f.POINTER();
          known.push_back(d.ptr);
        }
        if (ERRORCODE() != 0) ::_exit(2);
        d.returned = true;
        if (::write(pipeFd[1], &d, sizeof d) != sizeof d) ::_exit(3);
      }
    }
    ::close(pipeFd[1]);
    Done pending{};  // a write that began and was not seen to return
    int returned = 0;
    auto take = [&]() {
      Done d;
      if (::read(pipeFd[0], &d, sizeof d) != sizeof d) return false;
      nextSeq = std::max(nextSeq, d.seq + 1);
      pending = d;
      if (!d.returned) return true;
      pending.op = 0;
      ++returned;
      if (d.op == 'A') live[d.ptr] = d.seq, version[d.ptr] = 0;
      if (d.op == 'P') version[d.ptr] = d.seq;
      if (d.op == 'D') live.erase(d.ptr), deleted.insert(d.ptr);
      return true;
    };
    // Kill during the open (or the recovery of the last kill) now and
    // then; otherwise after a few writes, in the middle of the next one.
    if (rng() % 4 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    } else {
      int target = 1 + static_cast<int>(rng() % 4);
      while (returned < target && take()) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with " << WEXITSTATUS(status);
    while (take()) {
    }
    ::close(pipeFd[0]);
    total += returned;
    nextSeq += 1000;  // writes that returned unreported keep their numbers

    Tiny t(path);
    t.f.OPEN();
    ASSERT_EQ(ERRORCODE(), 0) << "round " << round << ": " << ERROR();
    long count = t.f.RECORDS();
    for (int k = -1; k < 3; ++k) {
      k < 0 ? t.f.SET() : t.f.SET(t.f.key(k));
      long n = 0;
      while (!t.f.isEOF()) {
        t.f.NEXT();
        ASSERT_EQ(ERRORCODE(), 0) << "round " << round;
        ++n;
      }
      // BY_NAME leaves out no record here; BY_CODE and BY_NUM neither.
      ASSERT_EQ(n, count) << "round " << round << " order " << k;
    }
    if (pending.op == 'D') {  // it may or may not have been deleted
      t.f.GET(pending.ptr);
      if (ERRORCODE() == 35) live.erase(pending.ptr), deleted.insert(pending.ptr);
    }
    for (auto& [p, seq] : live) {
      t.f.GET(p);
      ASSERT_EQ(ERRORCODE(), 0) << "round " << round << " lost record " << p;
      ASSERT_EQ(static_cast<int>(t.r.NUM), seq);
      std::string memo = t.r.MEMO.str();
      ASSERT_EQ(memo[0], 'v');
      ASSERT_GE(std::stoi(memo.substr(1)), version[p]) << "round " << round << " lost a change";
    }
    for (long p : deleted) {
      t.f.GET(p);
      ASSERT_EQ(ERRORCODE(), 35) << "round " << round << " deleted record " << p << " is back";
    }
    // Records added but not yet reported may be there: they count as the
    // writer's own from now on.
    t.f.SET();
    while (!t.f.isEOF()) {
      t.f.NEXT();
      long p = t.f.POINTER();
      if (p != 1 && !live.count(p)) {
        live[p] = t.r.NUM;
        version[p] = std::stoi(t.r.MEMO.str().substr(1));
      }
    }
    t.f.CLOSE();
  }
  EXPECT_GT(total, 300);  // the writers got work done
}

// A station's file object of a directory-shaped, enciphered file.
struct StationFile {
  DirLike r;
  RecordFile f{dirLikeLayout(), &r, r.MEMO.bytes.data()};
  explicit StationFile(const std::string& path) {
    f.setPath(path);
    f.setPassword("stations under test");
  }
};

// Several stations on one shared file, as the forms and the reports use it.
class Stations : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string path = (tmp / "DIRLIKE.DAT");
  using File = StationFile;
  void SetUp() override {
    File made(path);
    made.f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    made.f.CLOSE();
  }
};

// Every field and the memo of a save carry its token, so that a record
// read back shows whether it is one station's whole save.
void fill(DirLike& r, const std::string& token) {
  for (auto* t : {&r.LASTNAME, &r.ALTEXT, &r.EXT}) *t = token;
  r.FIRSTNAM = token.substr(0, 10);
  r.ORGCODE = token;
  r.LOCCODE = token;
  r.EMPSTAT = token.substr(token.size() - 6);
  r.COMMENT = token.substr(0, 1);
  std::string memo;
  while (memo.size() < 329) memo += token + "|";
  r.MEMO = memo.substr(0, 329);
}

std::string tokenOf(const DirLike& r) { return r.LASTNAME.str(); }

bool isWholeSave(const DirLike& r) {
  DirLike expected;
  std::memset(static_cast<void*>(&expected), ' ', sizeof expected);
  fill(expected, tokenOf(r));
  return std::memcmp(&expected, &r, sizeof r) == 0;
}

TEST_F(Stations, AReportSnapshotReadsTheFileAsItStoodWhileAnotherWrites) {
  File mine(path);
  mine.f.SHARE();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  mine.f.clearBuffer();
  fill(mine.r, "S0-000001");
  mine.f.ADD();
  ASSERT_EQ(ERRORCODE(), 0);

  mine.f.beginSnapshot();
  ASSERT_EQ(ERRORCODE(), 0);
  Child other([&](Child& me) {
    File f(path);
    f.f.SHARE();
    f.f.GET(1);
    fill(f.r, "S1-000001");
    f.f.PUT();  // a change of the record the snapshot has
    f.f.clearBuffer();
    fill(f.r, "S1-000002");
    f.f.ADD();  // and a record it does not
    me.tell(ERRORCODE() == 0 ? 'w' : 'n');
    me.wait();
    return 0;
  });
  ASSERT_EQ(other.hear(), 'w');
  EXPECT_EQ(mine.f.RECORDS(), 1);
  mine.f.SET(mine.f.key(0));
  mine.f.NEXT();
  EXPECT_EQ(tokenOf(mine.r), "S0-000001");
  EXPECT_TRUE(mine.f.isEOF());
  mine.f.endSnapshot();

  // Outside a snapshot the next read sees what the other station wrote.
  EXPECT_EQ(mine.f.RECORDS(), 2);
  mine.f.GET(1);
  EXPECT_EQ(tokenOf(mine.r), "S1-000001");
  other.say('x');
  EXPECT_EQ(other.join(), 0);
}

// What a station did, one line each: A ptr token (added), P ptr base token
// (changed the record it had read as base), D ptr base (deleted it), and
// the refusals it was told of: C ptr (changed by another), G ptr (gone),
// H ptr (held past the wait, 43).
struct Deed {
  char op;
  long ptr;
  std::string base, token;
};

std::vector<Deed> readDeeds(const std::string& file) {
  std::vector<Deed> deeds;
  std::ifstream in(file);
  Deed d;
  while (in >> d.op >> d.ptr) {
    d.base = d.token = "";
    if (d.op == 'A') in >> d.token;
    if (d.op == 'P') in >> d.base >> d.token;
    if (d.op == 'D') in >> d.base;
    deeds.push_back(d);
  }
  return deeds;
}

// One station: adds, changes and deletes as a form does (read, hold, read
// again, compare, write), logging what it did and what it was told.
int station(int id, const std::string& path, const std::string& log, int operations) {
  StationFile s(path);
  s.f.SHARE();
  if (ERRORCODE() != 0) return 10;
  std::ofstream out(log);
  std::mt19937 rng(1000 + id);
  int seq = 0;
  auto token = [&] {
    char t[16];
    std::snprintf(t, sizeof t, "S%d-%06d", id, ++seq);
    return std::string(t);
  };
  for (int i = 0; i < operations; ++i) {
    int what = static_cast<int>(rng() % 10);
    long count = s.f.RECORDS();
    if (ERRORCODE() != 0) return 11;
    if (what < 3 || count == 0) {
      std::string t = token();
      s.f.clearBuffer();
      fill(s.r, t);
      s.f.ADD();
      if (ERRORCODE() == err::RecordHeld) {
        out << "H 0\n";
        continue;
      }
      if (ERRORCODE() != 0) return 12;
      out << "A " << s.f.POINTER() << ' ' << t << '\n' << std::flush;
      continue;
    }
    // The record a user would have on screen: one of the list.
    s.f.SET(s.f.key(0));
    s.f.SKIP(static_cast<long>(rng() % static_cast<unsigned long>(count)));
    s.f.NEXT();
    if (ERRORCODE() == err::RecordNotAvailable) continue;  // the list grew shorter meanwhile
    if (ERRORCODE() != 0) return 13;
    const long ptr = s.f.POINTER();
    const DirLike seen = s.r;
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));  // the user types
    s.f.HOLD();
    if (ERRORCODE() == err::RecordHeld) {
      out << "H " << ptr << '\n';
      continue;
    }
    if (ERRORCODE() != 0) return 14;
    s.f.GET(ptr);
    if (ERRORCODE() == err::RecordNotFound) {
      s.f.RELEASE();
      out << "G " << ptr << '\n';
      continue;
    }
    if (ERRORCODE() != 0) return 15;
    if (std::memcmp(&seen, &s.r, sizeof seen) != 0) {
      s.f.RELEASE();
      out << "C " << ptr << '\n';
      continue;
    }
    if (what < 8) {
      std::string t = token();
      fill(s.r, t);
      s.f.PUT();
      if (ERRORCODE() != 0) return 16;
      out << "P " << ptr << ' ' << tokenOf(seen) << ' ' << t << '\n' << std::flush;
    } else {
      s.f.DELETE();
      if (ERRORCODE() != 0) return 17;
      out << "D " << ptr << ' ' << tokenOf(seen) << '\n' << std::flush;
    }
  }
  return 0;
}

// Eight stations at once. Every write a station made took as its base the
// record it had read, so the saves of one record form one chain from its
// add; a fork in that chain is a save lost without its station being
// told. What is on file is the chain's last save, whole.
TEST_F(Stations, EightStationsAddChangeAndDeleteWithoutALostSave) {
  constexpr int kStations = 8, kOperations = 250;
  std::vector<std::unique_ptr<Child>> children;
  for (int id = 1; id <= kStations; ++id) {
    std::string log = (tmp / ("station" + std::to_string(id) + ".log"));
    children.push_back(std::make_unique<Child>([&, id, log](Child& me) {
      me.wait();  // all start together
      return station(id, path, log, kOperations);
    }));
  }
  for (auto& c : children) c->say('g');
  for (auto& c : children) EXPECT_EQ(c->join(), 0);

  std::map<long, std::string> added;
  std::map<long, std::multimap<std::string, Deed>> writes;  // by base
  int told = 0, saves = 0;
  for (int id = 1; id <= kStations; ++id) {
    for (const Deed& d : readDeeds((tmp / ("station" + std::to_string(id) + ".log")))) {
      if (d.op == 'A') {
        EXPECT_FALSE(added.contains(d.ptr)) << "pointer " << d.ptr << " given twice";
        added[d.ptr] = d.token;
      } else if (d.op == 'P' || d.op == 'D') {
        writes[d.ptr].emplace(d.base, d);
        ++saves;
      } else {
        ++told;
      }
    }
  }
  File check(path);
  check.f.OPEN();
  ASSERT_EQ(ERRORCODE(), 0) << ERROR();
  long alive = 0;
  for (auto& [ptr, first] : added) {
    std::string last = first;
    bool deleted = false;
    auto& chain = writes[ptr];
    std::size_t followed = 0;
    for (;;) {
      ASSERT_LE(chain.count(last), 1u) << "two saves of record " << ptr << " both read " << last;
      auto next = chain.find(last);
      if (next == chain.end()) break;
      ++followed;
      ASSERT_FALSE(deleted) << "record " << ptr << " saved after its delete";
      if (next->second.op == 'D')
        deleted = true;
      else
        last = next->second.token;
      if (deleted) break;
    }
    EXPECT_EQ(followed, chain.size()) << "a save of record " << ptr << " read no save on file";
    check.f.GET(ptr);
    if (deleted) {
      EXPECT_EQ(ERRORCODE(), err::RecordNotFound) << ptr;
      continue;
    }
    ASSERT_EQ(ERRORCODE(), 0) << ptr;
    ++alive;
    EXPECT_EQ(tokenOf(check.r), last) << ptr;
    EXPECT_TRUE(isWholeSave(check.r)) << ptr;
  }
  EXPECT_EQ(check.f.RECORDS(), alive);
  check.f.verifyKeys();
  EXPECT_EQ(ERRORCODE(), 0) << ERROR();
  // How much of a contest it was depends on the machine; it is shown, not
  // judged.
  std::printf("%zu records added, %d saves, %d refusals told\n", added.size(), saves, told);
}

}  // namespace
}  // namespace quarv::test
