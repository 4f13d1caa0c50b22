// Report output: a disk file or a printer, written from the start, or with
// a name that begins with "+" appended to (and created when missing). Bytes
// go out unchanged. When the destination cannot be opened, or is a file the
// program has open (error 51), the output goes to the standard printer and
// the error code tells why.
//
// Files, disk reports and file printers alike, are opened where they are
// and never through a symbolic link (a name relative to the working
// directory through no link in any of its folders either); a new one is
// made 0600, as the data
// files are (a report is staff data); an existing one is emptied only after
// the opened file itself was found to be a plain file that is neither open
// in the program nor one of the guarded files, so a link or a name put in
// place after the name was checked cannot send the output elsewhere (error
// 5). A file printer may also be a device.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "services/printing/print_client.h"
#include "services/printing/printers.h"
#include "services/records/plain_file.h"

namespace quarv {

class ReportOutput {
 public:
  // guarded: the files of the installation, which no output may replace.
  explicit ReportOutput(PrinterMap printers, std::vector<std::filesystem::path> guarded = {})
      : printers_(std::move(printers)), guarded_(std::move(guarded)) {}
  ~ReportOutput() { close(); }
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  void open(std::string_view destination);
  void write(std::string_view bytes);
  // Sets the error code: 0, or why the output was not taken whole.
  void close();
  bool isOpen() const { return file_.isOpen() || client_.running(); }
  // "PRN", "LPT2" or the file's name, once open.
  const std::string& target() const { return target_; }

 private:
  int openPrinter(int port);
  int openFile(const std::string& path, bool append, bool device);
  PrinterMap printers_;
  std::vector<std::filesystem::path> guarded_;
  PlainHandle file_;
  PrintClient client_;
  std::string target_;
};

}  // namespace quarv
