/*
 * Starts quarvadm by fork and exec and lets a test feed it, watch its standard error and signal it
 * while it runs. Standard error gathers in err_ through readSome, which waitForError and wait call
 * in a loop. wait closes the input, drains standard error and collects the exit status, after
 * which pid_ is -1 and the destructor kills nothing.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace quarv::test {

ToolProcess::ToolProcess(const ToolDir& dir, const std::vector<std::string>& args, Stderr where) {
  int input[2];
  if (pipe(input) != 0) throw std::runtime_error("pipe");
  int errWrite = -1;
  std::string slaveName;
  if (where == Stderr::Terminal) {
    err_fd_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (err_fd_ < 0 || grantpt(err_fd_) != 0 || unlockpt(err_fd_) != 0)
      throw std::runtime_error("no pseudo-terminal");
    slaveName = ptsname(err_fd_);
  } else {
    int e[2];
    if (pipe(e) != 0) throw std::runtime_error("pipe");
    err_fd_ = e[0];
    errWrite = e[1];
  }
  outPath_ = (dir.data().parent_path() / "process-stdout").string();
  std::vector<std::string> argv = {QUARVADM_PATH};
  argv.insert(argv.end(), args.begin(), args.end());

  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    dup2(input[0], 0);
    int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    int err = where == Stderr::Terminal ? open(slaveName.c_str(), O_RDWR) : errWrite;
    dup2(err, 2);
    // Drops the inherited pipe ends. If the child kept the write end of its own input, it would
    // not see the end of that input.
    for (int fd = 3; fd < 256; ++fd) close(fd);
    if (chdir(dir.data().c_str()) != 0) _exit(127);
    setenv("QUARV_CONFIG", dir.config().c_str(), 1);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  close(input[0]);
  // The parent gives up its copy of the write end, or reading the pipe would not reach an end when
  // the child exits.
  if (errWrite >= 0) close(errWrite);
  in_ = input[1];
}

ToolProcess::~ToolProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (err_fd_ >= 0) close(err_fd_);
  unlink(outPath_.c_str());
}

void ToolProcess::write(std::string_view bytes) {
  // A pipe may take part of the bytes, so the rest is sent in further rounds.
  while (!bytes.empty()) {
    ssize_t n = ::write(in_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ToolProcess::closeInput() {
  if (in_ >= 0) close(in_);
  // Marks the descriptor as closed, so a second call or the destructor does not close it again.
  in_ = -1;
}

bool ToolProcess::readSome(std::chrono::milliseconds wait) {
  pollfd p{err_fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;  // nothing yet
  char buf[4096];
  ssize_t n = read(err_fd_, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;  // the other end is closed
  err_.append(buf, static_cast<std::size_t>(n));
  return true;
}

bool ToolProcess::waitForError(std::string_view text) {
  auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (err_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    // The last bytes may have completed the text, so it is looked for once more.
    if (!readSome(std::chrono::milliseconds(100))) return err_.find(text) != std::string::npos;
  }
  return true;
}

void ToolProcess::signal(int sig) { kill(pid_, sig); }

int ToolProcess::wait() {
  // Comes first: a child still reading its input would otherwise not end.
  closeInput();
  // Standard error ends (EOF, or EIO on the terminal) when the process does.
  while (readSome(std::chrono::milliseconds(1000))) {
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child killed by SIGINT gives 128 + 2 = 130, as a shell reports it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ToolProcess::out() const { return readFile(outPath_); }

}  // namespace quarv::test
