// The system's print service, reached through its standard client `lp`:
// the one place that looks the client up and starts it.
//
// The client is looked up in the absolute directories of PATH only (or of
// the system's default path when PATH is unset): an empty or relative
// element would stand for the current directory, the data directory, where
// a program planted under the client's name must never be started. It is
// run directly, never through a shell, so no name can be read as a
// command. Its standard output goes nowhere and its standard error into a
// file of this process, so that nothing it says reaches the screen: the
// user is told in this program's words (problem()), and what the client
// said is kept for whoever wants it (clientSaid()).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "services/records/plain_file.h"

namespace quarv {

class PrintClient {
 public:
  PrintClient() = default;
  ~PrintClient() { finish(); }
  PrintClient(const PrintClient&) = delete;
  PrintClient& operator=(const PrintClient&) = delete;

  // Whether the print service's client is there at all.
  static bool installed();
  // Starts "lp -s [-d QUEUE]" (no -d for the default queue, "") that prints
  // what is written to input(). 0, else 5 when there is no print service
  // or 999 when it cannot be started, with problem() set.
  int startJob(std::string_view queue);
  // Hands a file to the default queue ("lp NAME") and waits: 0, or 5 when
  // there is no print service or it refused the file.
  int printFile(const std::string& name);

  bool running() const { return pid_ > 0; }
  // Sends bytes of the job: 0, or 999 when the client took no more (a
  // client that went away gives a write error, not a signal).
  int write(std::string_view bytes);
  // Ends the input, waits for the client: 0 when it took the job, else 999
  // with problem() set. 0 when nothing runs.
  int finish();

  // Why the last start or job failed, in this program's words; "" when
  // nothing failed.
  const std::string& problem() const { return problem_; }
  // What the client wrote to its standard error, as it wrote it (never
  // shown as it is: it is outside text).
  const std::string& clientSaid() const { return said_; }

 private:
  int spawn(char* argv[], int stdinFd);
  int failed(int code, std::string why);
  pid_t pid_ = -1;
  int messages_ = -1;  // the client's standard error
  std::string queue_;
  PlainHandle input_;  // the socket the client reads
  std::string problem_, said_;
};

}  // namespace quarv
