// Progress of long work, and Ctrl-C.
//
// A Progress shows one line on standard error while the work runs, when
// standard error is a terminal and --quiet was not given:
//
//   Importing DIRECT.DAT: adding 412,000 of 1,000,000 records, 98,500/s, 6 s left
//
// redrawn at most ten times a second and wiped when the Progress ends, so
// that what the command prints afterwards stands on a clean line.
//
// One long call of the record layer (a key check, a rebuild) tells its
// steps and counts through a hook, and the line follows them:
//
//   Rebuilding DIRECT.DAT: computing the keys 412,000 of 1,000,000 records, 98,500/s, 6 s left
//   Rebuilding DIRECT.DAT: dropping the old keys, 4 s so far
//
// the second for a step of the engine's own that cannot be counted.
//
// Ctrl-C (and SIGTERM) while a command runs: loops of the tool look at
// stopRequested() between records and throw Stopped, which unwinds every
// unfinished batch, so the files stay as they were. Inside one long call
// of the record layer the process ends at once; the database file's own
// journal then takes back the unfinished transaction when the file is
// next opened.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "services/records/record_file.h"
#include "support/tool_error.h"

namespace quarv::adm {

// Set by --quiet: no progress lines at all.
void setQuiet(bool quiet);

// The command was stopped by Ctrl-C; the tool exits with 130.
class Stopped : public ToolError {
 public:
  Stopped() : ToolError("Stopped by Ctrl-C; no file was changed.") {}
};

// Installs the Ctrl-C handler for the run (from main).
void catchCtrlC();
bool stopRequested();
// Throws Stopped when Ctrl-C was pressed.
void stopIfRequested();

// While one lives, Ctrl-C ends the process at once (for one long call of
// the record layer that cannot look at stopRequested()).
class CtrlCEndsAtOnce {
 public:
  CtrlCEndsAtOnce();
  ~CtrlCEndsAtOnce();
  CtrlCEndsAtOnce(const CtrlCEndsAtOnce&) = delete;
  CtrlCEndsAtOnce& operator=(const CtrlCEndsAtOnce&) = delete;
};

class Progress {
 public:
  // what: "Importing DIRECT.DAT"; total: records to do, 0 when unknown.
  explicit Progress(std::string what, long total = 0);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // A new phase ("checking", "adding") with its own count and total, of
  // records unless told.
  void phase(std::string name, long total, std::string unit = "records");
  // One more record done; looks at Ctrl-C, redraws when it is time.
  void step() {
    ++done_;
    if ((done_ & 255) == 0) tick();
  }
  void add(long n) {
    done_ += n;
    tick();
  }
  long done() const { return done_; }
  // Takes the line off the terminal before the command prints its result.
  void wipe();

  // One long call of the record layer: `work` is given the hook to pass
  // it. Until the layer tells its first step the line says `name`, the
  // records the call covers (when records > 0) and the time so far. A
  // helper thread redraws the line ten times a second until the call
  // returns. Ctrl-C ends the process at once meanwhile (see
  // CtrlCEndsAtOnce).
  void during(std::string name, long records, const std::function<void(const ProgressHook&)>& work);

 private:
  void tick();
  void draw();
  // The line as it stands at `now`; a timed line says the time so far
  // where it has no rate to show.
  std::string line(std::chrono::steady_clock::time_point now, bool timed) const;
  void show(const std::string& text);

  bool shown_;
  std::string what_, phase_, unit_ = "records";
  long total_ = 0, done_ = 0;
  std::chrono::steady_clock::time_point start_, lastDraw_;
  std::size_t drawnWidth_ = 0;
};

}  // namespace quarv::adm
