// Where a report goes: one destination for one run of a report, opened
// once, written through a buffer and closed once, so that a printer gets a
// whole run as one print job and a disk file one open.
//
//   ReportJob job;               // printers as the settings map them
//   job.open("LPT1");            // or "PRN", "OUT.TXT", "+OUT.TXT" (append)
//   job.write(text);
//   job.close();
//   tellReportProblem(job.problem());   // nothing when all went well
//
// Destinations. "PRN" and "LPT1" to "LPT4" (any case, a colon may follow)
// print: the settings map each to a print queue of the system's print
// service ("queue:NAME", "queue:" the default queue) or to a file that is
// appended to ("file:PATH"); a port without a setting prints to the default
// queue. Every other name is a disk file, emptied first, or appended to when
// the name begins with "+". A destination that cannot be opened (a bad name,
// a folder that is not there, a file the program has open, a printer that
// cannot be started, a file of the installation, a symbolic link) sends
// the report to the standard printer PRN instead,
// and problem() then says so, or says that it went nowhere.
//
// problem() is also set when the output was not taken whole: a write that
// failed (a full disk) or a print queue that refused the job.
//
// Characters. The report text is written in code page 437 bytes, one byte
// a character, so that every layout is counted in characters; the job
// hands it on in the settings' report encoding: UTF-8 (each character of
// the code page above 127 as its Unicode character, the control bytes CR,
// LF and FF as they are) or the code page 437 bytes themselves.
#pragma once

#include <string>
#include <string_view>

#include "services/printing/output.h"
#include "services/records/plain_file.h"
#include "services/settings/settings.h"

namespace quarv {

class ReportJob {
 public:
  ReportJob();  // the printers and the encoding of the settings
  explicit ReportJob(PrinterMap printers,
                     Settings::ReportEncoding encoding = Settings::ReportEncoding::Utf8);
  ~ReportJob();
  ReportJob(const ReportJob&) = delete;
  ReportJob& operator=(const ReportJob&) = delete;

  // Sets the error code and returns it: 0, or why the output went to PRN
  // (or nowhere). The run goes on either way; problem() tells the user.
  Status open(std::string_view destination);
  // A file this program made and opened itself (a screen report's
  // temporary file): written through fd, which the job closes.
  void adopt(int fd, std::string_view name);
  bool isOpen() const { return temp_.isOpen() || out_.isOpen(); }
  // "PRN", "LPT2" or the file's name, while open.
  const std::string& target() const { return target_; }

  // Code page 437 bytes of the report text. Buffered: a failure shows at
  // the write that hands the buffer on. Once a write has failed the job
  // stays failed and sends nothing more.
  Status write(std::string_view bytes);
  // Hands the buffered bytes on; sets the error code.
  Status flush();
  Status close();

  // What the user must be told about this run's output, "" when it went
  // where it was asked to, whole.
  const std::string& problem() const { return problem_; }

 private:
  void failed(const std::string& what);
  ReportOutput out_;
  PlainHandle temp_;
  std::string buffer_;
  std::string asked_;   // the destination as named
  std::string target_;  // where it goes
  std::string problem_;
  bool broken_ = false;  // a write failed: the rest is not sent
  Settings::ReportEncoding encoding_;
};

// Shows the text in a notice window and waits for a key; nothing for "".
void tellReportProblem(std::string_view text);

}  // namespace quarv
