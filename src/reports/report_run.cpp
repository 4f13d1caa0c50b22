#include "reports/report_run.h"

#include "data/globals.h"
#include "errors/chkerr.h"
#include "reports/getdevice.h"
#include "reports/report_output.h"
#include "reports/temporary_file.h"
#include "reports/view.h"
#include "security/chklog.h"
#include "services/records/plain_file.h"
#include "services/screen/open_screen.h"
#include "services/values/dates.h"
#include "services/values/display.h"
#include "services/values/error.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {

Text<kMemoLineWidth> reportMemoLine;
Long reportDate;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPace = std::chrono::milliseconds(10);

Clock::time_point systemClock() { return Clock::now(); }
ReportClock gClock = systemClock;

ReportJob* gJob = nullptr;  // the output of the run under way

// Names the run's output for SHOWCANCEL_ while the run has it.
class CurrentJob {
 public:
  explicit CurrentJob(ReportJob& job) { gJob = &job; }
  ~CurrentJob() { gJob = nullptr; }
};

// The one-row window over row 25.
Text<kCols> statusText;
const Screen kStatusLine{.rows = 1,
                         .cols = kCols,
                         .row = 25,
                         .col = 1,
                         .attr = 0x70,
                         .items = {Display{.row = 1, .col = 1, .var = statusText}}};

class StatusLine {
 public:
  StatusLine() : scr_(kStatusLine) {}
  void show(std::string_view text) {
    statusText = centre(text, kCols);
    scr_.showDisplays();
  }

 private:
  OpenScreen scr_;
};

class Run {
 public:
  explicit Run(const ReportLayout& r) : r_(r), file_(*r.file) {}
  void go();

 private:
  bool next();  // the record loop: true when the buffer holds a record to print
  void showProgress();
  bool keyStops();
  void print(const Section& s);
  void printMemo();
  void groupEnd(long lastPrinted);

  const ReportLayout& r_;
  RecordFile& file_;
  std::optional<StatusLine> status_;
  ReportJob job_;
  std::string text_;
  long total_ = 0, processed_ = 0, printed_ = 0;
  bool stopped_ = false;
  Clock::time_point due_{};
};

void Run::print(const Section& s) {
  text_.clear();
  s.printInto(text_);
  (void)job_.write(text_);  // a failed write is told when the run ends (problem())
  GLO.NUMBER2 = (GLO.NUMBER2 + s.lines()) % 1000;
}

void Run::showProgress() {
  status_->show(withCommas(total_) + " Records, " + withCommas(processed_) + " Processed, " +
                withCommas(printed_) + " Printed,  [Ctrl-Esc] to Abort");
}

// A key pressed meanwhile: Ctrl-Esc stops, any other pauses until the next.
bool Run::keyStops() {
  // With no key waiting the run goes straight on. Otherwise the first ask() takes the waiting key,
  // and the second one waits for the user's decision.
  if (pendingKey() == 0) return false;
  if (ask() == key::CtrlEsc) return true;
  status_->show("[Ctrl-Esc] to abort.  Any other key to continue.");
  due_ = {};  // the progress comes back at the next record
  return ask() == key::CtrlEsc;
}

bool Run::next() {
  for (;;) {
    if (CHKEOF(file_)) return false;
    CHKERR(file_.NEXT());
    ++processed_;
    Clock::time_point now = gClock();
    if (processed_ == 1 || now >= due_) {
      due_ = now + kPace;
      showProgress();
      if (keyStops()) {
        stopped_ = true;
        return false;
      }
    }
    flushProgress();
    if (r_.prints && !r_.prints()) continue;
    ++printed_;
    return true;
  }
}

void Run::printMemo() {
  const ReportMemo& m = *r_.memo;
  auto line = [&](int k) {
    return std::string_view(m.memo + (k - 1) * kMemoLineWidth, kMemoLineWidth);
  };
  int last = m.count;
  while (last >= 2 && clip(line(last)).empty()) --last;
  for (int k = 2; k <= last; ++k) {
    reportMemoLine = line(k);
    print(m.line);
  }
  print(m.separator);
}

// The group end, between two readings when something was printed: the
// record last printed again, then the one after it, which starts the next
// group.
void Run::groupEnd(long lastPrinted) {
  if (printed_ == 0) return print(r_.groups->end);
  CHKERR(file_.GET(lastPrinted));
  print(r_.groups->end);
  CHKERR(file_.SKIP(-1));
  CHKERR(file_.NEXT());
}

void Run::go() {
  GLO.MENUCHOICE = r_.name;
  GLO.NEEDLEVEL = GLO.LVL_REPORT;
  if (CHKLOG() == 1) return;
  GLO.ACTION = action::Change;
  GETDEVICE_(r_.screen);
  if (GLO.ACTION != action::Done) return;

  std::optional<TemporaryReportFile> temp;
  std::string tempProblem;
  if (r_.screen) {
    temp.emplace();
    GLO.DEVICE = temp->name();
  }
  status_.emplace();
  status_->show("");
  // Other stations may write while the report runs: it reads the file as
  // it stood when it began, the count included.
  std::optional<ReadSnapshot> snapshot(std::in_place, file_);
  CHKERR(snapshot->status());
  CHKERR(file_.RECORDS(total_));
  processed_ = printed_ = 0;
  file_.clearBuffer(-1);

  // The opening pass and the report go through one output.
  const int tempWriter = temp && temp->ok() ? temp->writer() : -1;
  if (tempWriter >= 0) {
    job_.adopt(tempWriter, temp->name());
  } else if (temp) {
    (void)job_.open("PRN");  // where it went is told below
    tempProblem =
        "The report could not be shown on the screen: its temporary file could not be "
        "made in the data directory (" +
        temp->failure() + "). " +
        (job_.isOpen() ? "It went to the printer PRN instead."
                       : "The printer PRN could not be reached either: it was not "
                         "printed anywhere.");
  } else {
    // A destination that cannot be opened sends the report to PRN; the
    // user is told when the run ends (problem()).
    (void)job_.open(GLO.DEVICE.view());
  }
  std::optional<CurrentJob> current(std::in_place, job_);
  (void)job_.write("\r");  // as in print()

  CHKERR(file_.SET(r_.key));
  bool more = next();
  reportDate = today();
  GLO.NUMBER2 = 1;
  GLO.NUMBER1 = 0;
  print(r_.header);
  GLO.NUMBER1 = 1;
  GLO.NUMBER2 = r_.header.lines() + 1;

  Text<6> group;
  if (r_.groups) {
    print(r_.groups->line);
    group = *r_.groups->status;
  }
  long lastPrinted = 0;
  while (more) {
    lastPrinted = file_.POINTER();
    print(r_.detail);
    if (r_.memo) printMemo();
    more = next();
    if (r_.groups && more && !(*r_.groups->status == group)) {
      groupEnd(lastPrinted);
      print(r_.groups->line);
      group = *r_.groups->status;
    }
  }
  if (r_.groups) groupEnd(lastPrinted);
  print(r_.end);
  (void)job_.write("\r");  // as in print()
  print(r_.footer);
  (void)job_.flush();  // as in print()
  snapshot.reset();

  if (stopped_) SHOWCANCEL_();
  (void)job_.close();  // as in print()
  current.reset();

  if (tempWriter >= 0) {
    // Read back and deleted through the descriptor the run made it with.
    VIEW_(temp->fd());
    CHKERR(temp->remove());
  }
  GLO.ACTION = action::Done;
  status_.reset();
  tellReportProblem(tempProblem.empty() ? job_.problem() : tempProblem);
}

}  // namespace

void runReport(const ReportLayout& layout) { Run(layout).go(); }

void SHOWCANCEL_() {
  // Outside a run the banner is added to the end of GLO.DEVICE.
  std::optional<ReportJob> own;
  ReportJob* job = gJob;
  if (!job) {
    own.emplace();
    (void)own->open("+" + GLO.DEVICE.str());  // isOpen() below tells
    job = &*own;
  }
  if (!job->isOpen()) return;  // the output went nowhere, as the run tells
  const std::pair<std::string_view, const char*> lines[] = {
      {"**********************", "SHWCNCL_/29"},
      {"*  REPORT CANCELLED  *", "SHWCNCL_/30"},
      {"**********************", "SHWCNCL_/31"},
      {"\f", "SHWCNCL_/32"},
  };
  for (auto [text, location] : lines) {
    // A job whose write failed stays failed: the flush tells for both.
    (void)job->write(text);
    (void)job->write("\r\n");
    CHKERR(job->flush(), location);
  }
}

// A null clock brings back the steady clock.
void setReportClock(ReportClock clock) { gClock = clock ? clock : systemClock; }

}  // namespace quarv
