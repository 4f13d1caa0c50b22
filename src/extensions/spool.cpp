// SPOOL: the DOS print spooler's place is taken by the system's print
// service, reached through its standard client `lp` (default queue). The
// client is run directly, never through a shell, so no file name can be
// read as a command.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "extensions/dos1.h"
#include "extensions/dos_text.h"
#include "services/values/error.h"
#include "services/values/program_path.h"

extern char** environ;

namespace quarv {
namespace {

int fail(int code) {
  setErrorCode(code);
  return code;
}

}  // namespace

int SPOOL(std::string_view fileName) {
  setErrorCode(0);
  std::string client = findProgram("lp");
  if (client.empty()) return fail(err::AccessDenied);
  auto name = dosCopy(fileName);
  if (!name) return fail(err::FileNotFound);
  if (access(name->c_str(), R_OK) != 0)
    return fail(errno == ENOENT || errno == ENOTDIR || name->empty() ? err::FileNotFound
                                                                     : err::AccessDenied);
  // A name that begins with "-" would be read as an option.
  std::string arg = (*name)[0] == '-' ? "./" + *name : *name;

  // The client's messages ("request id is ...") must not reach the screen.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  std::vector<char*> argv = {client.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, client.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(err::AccessDenied);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(err::AccessDenied);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(err::AccessDenied);
  return 0;
}

}  // namespace quarv
