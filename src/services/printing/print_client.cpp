/*
 * Runs one print client process at a time and turns its exit into an error code and a message. A
 * job starts in startJob, which makes a socket pair, or in printFile, which passes a file name;
 * both go through spawn. The process id and the message file stay set until finish collects them,
 * so finish must run before another client starts, and spawn sees to that itself.
 */
#include "services/printing/print_client.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "services/values/error.h"

extern char** environ;

namespace quarv {
namespace {

constexpr std::size_t kMessagesKept = 4096;

std::string findClient() {
  std::string path;
  if (const char* p = std::getenv("PATH")) {
    path = p;
  } else {
    // The first call only asks for the size, which counts the closing NUL; the last resize drops
    // it again.
    std::size_t n = confstr(_CS_PATH, nullptr, 0);
    path.resize(n);
    confstr(_CS_PATH, path.data(), n);
    path.resize(n > 0 ? n - 1 : 0);
  }
  std::size_t start = 0;
  // With "/bin:" the last start equals the size, giving one empty element, which is skipped.
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/lp";
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return "";
}

std::string queueWords(const std::string& queue) {
  return queue.empty() ? "the print service's default queue" : "the print queue \"" + queue + "\"";
}

}  // namespace

bool PrintClient::installed() { return !findClient().empty(); }

int PrintClient::failed(int code, std::string why) {
  problem_ = std::move(why);
  if (code == err::OsError) {
    setOsError(problem_);
  } else {
    setErrorCode(code);
  }
  return code;
}

int PrintClient::spawn(char* argv[], int stdinFd) {
  finish();
  problem_.clear();
  said_.clear();
  std::string client = findClient();
  if (client.empty()) return failed(err::AccessDenied, "no print service is installed");
  // Close-on-exec applies to this descriptor only; the copy that adddup2 makes as the client's
  // standard error stays open in it.
  messages_ = ::memfd_create("print-client-messages", MFD_CLOEXEC);
  if (messages_ < 0) return failed(err::OsError, "the print client could not be started");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, messages_, STDERR_FILENO);
  argv[0] = client.data();
  int rc = ::posix_spawn(&pid_, client.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    ::close(messages_);
    messages_ = -1;
    return failed(err::OsError, "the print client could not be started");
  }
  setErrorCode(err::None);
  return err::None;
}

int PrintClient::startJob(std::string_view queue) {
  queue_ = queue;
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    return failed(err::OsError, "the print client could not be started");
  }
  char dashS[] = "-s", dashD[] = "-d";
  // For the default queue the null in place of "-d" ends the list early, so the client never sees
  // the empty name after it.
  char* argv[] = {nullptr, dashS, queue_.empty() ? nullptr : dashD, queue_.data(), nullptr};
  int code = spawn(argv, sv[0]);
  ::close(sv[0]);
  if (code != err::None) {
    ::close(sv[1]);
    return code;
  }
  ::shutdown(sv[1], SHUT_RD);
  input_.adopt(sv[1]);
  return err::None;
}

int PrintClient::write(std::string_view bytes) { return input_.writeAll(bytes); }

int PrintClient::printFile(const std::string& name) {
  queue_.clear();
  std::string arg = name;
  char* argv[] = {nullptr, arg.data(), nullptr};
  if (int code = spawn(argv, -1); code != err::None) return code;
  // A refusal comes back from finish as 999; it is reported as 5 here, with the text kept.
  if (finish() != err::None) return failed(err::AccessDenied, problem_);
  return err::None;
}

int PrintClient::finish() {
  (void)input_.close();  // the client's end tells how the job went
  if (pid_ <= 0) return err::None;
  int status = 0;
  // A wait broken by a signal is tried again; on any other failure -1 marks the exit status as
  // unknown.
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) {
      status = -1;
      break;
    }
  }
  pid_ = -1;
  said_.assign(kMessagesKept, '\0');
  // Reading from offset 0 is needed because the client's writes moved the file position that both
  // descriptors share.
  ssize_t n = ::pread(messages_, said_.data(), said_.size(), 0);
  said_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  ::close(messages_);
  messages_ = -1;
  if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    setErrorCode(err::None);
    return err::None;
  }
  if (status != -1 && WIFEXITED(status)) {
    return failed(err::OsError, queueWords(queue_) + " refused the job");
  }
  return failed(err::OsError, "the print client ended before it took the job");
}

}  // namespace quarv
