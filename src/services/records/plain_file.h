// Plain files: text written and read by lines, comma-
// separated text, and files of fixed-length records. Every operation sets
// the error code, and those of the text and fixed-length files return it as
// their Status; names are checked first (error 13 INVALID DATA). A text
// file or fixed-length file whose write failed stays failed until closed:
// later writes return that failure and write nothing, so that no line
// lands after a gap.
//
// Names: letters, digits and # $ % & ' ( ) ! - _ ` { } \ . : @ as on DOS,
// and "/" so that a name can hold a path on Linux. A backslash is an
// ordinary character of the name, not a separator.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/values/error.h"

namespace quarv {

// 0 when the name may be used, else 13 (and the error code is set).
int checkFileName(std::string_view name);

// True when path is a record file or plain file that this program has
// open (the same file under any name).
bool fileIsOpenInProgram(const std::string& path);
// The same for a file known by its device and inode (fstat of an open file).
bool fileIsOpenInProgram(unsigned long long device, unsigned long long inode);

// A plain file descriptor that this program has open, known to
// fileIsOpenInProgram while it stays open.
class PlainHandle {
 public:
  PlainHandle() = default;
  ~PlainHandle() { close(); }
  PlainHandle(const PlainHandle&) = delete;
  PlainHandle& operator=(const PlainHandle&) = delete;
  // open(2) flags; sets the error code (2, 3, 5 or 999) and returns it.
  int open(const std::string& path, int flags);
  void adopt(int fd);
  int close();
  int fd() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // All of the bytes, or the error code.
  int writeAll(std::string_view bytes);

 private:
  int fd_ = -1;
};

// A text file written by lines: each line is the text without trailing
// blanks, then CR LF.
class TextWriter {
 public:
  // Empties the file or makes it.
  Status create(const std::string& name);
  // Writes at the end, making the file when it is missing.
  Status append(const std::string& name);
  Status writeLine(std::string_view text);
  // One comma-separated line: texts in double quotes (an inner double
  // quote becomes a blank, trailing blanks go), numbers as they are.
  using Field = std::variant<std::string, long long, double>;
  Status writeFields(const std::vector<Field>& fields);
  Status close();
  bool isOpen() const { return file_.isOpen(); }

 private:
  PlainHandle file_;
  std::string broken_;  // the text of the write failure it stays in
};

// A text file read by lines. A line ends at LF or Ctrl-Z (Ctrl-Z also ends
// the file); CR returns to column 1, so that what follows overwrites; a
// tab moves to the next column that is a multiple of 8; characters past
// the width are dropped and the rest is blank-padded.
class TextReader {
 public:
  Status open(const std::string& name);
  // The next line as exactly width characters; the error code says whether
  // it could be read (34 at the end).
  std::string readLine(int width);
  // Byte positions count from 1: the byte that the next read starts at.
  long position() const { return position_; }
  Status setPosition(long position);
  // Bytes taken by the last read, its line end included.
  long bytesRead() const { return lastBytes_; }
  bool atEnd() const { return ended_ || position_ > size_; }
  Status close();

 private:
  int fill();
  PlainHandle file_;
  long size_ = 0;
  long position_ = 1;
  long lastBytes_ = 0;
  bool ended_ = false;  // Ctrl-Z seen
  std::string buffer_;  // bytes from bufferStart_
  long bufferStart_ = 1;
};

// A file of fixed-length records without line structure.
class FixedFile {
 public:
  Status create(const std::string& name);  // empties it or makes it
  Status open(const std::string& name);
  Status append(std::string_view record);
  // size bytes from the byte position (counted from 1); the error code is
  // 33 when the file holds fewer bytes there.
  std::string read(long position, int size);
  Status close();

 private:
  PlainHandle file_;
  std::string broken_;  // the text of the write failure it stays in
};

// Removes a plain file: 2 when it does not exist, 13 for a bad name, 51
// when the program has it open.
Status removePlainFile(const std::string& name);

}  // namespace quarv
