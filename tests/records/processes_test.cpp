// Several processes on one file: exclusive and shared opening, holds, a
// counter raised by eight processes, and writers killed at random moments.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
  std::string path = tmp.file("TINY.DAT");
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

}  // namespace
}  // namespace quarv::test
