// The one error code of the services layer. Every operation of the layer
// sets it: 0 when it worked, otherwise the code of the first failure. The
// texts are the system's own and are shown and logged as they stand.
#pragma once

#include <string>

namespace quarv {

namespace err {
inline constexpr int None = 0, FileNotFound = 2, PathNotFound = 3, TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5, InsufficientMemory = 8;
inline constexpr int InvalidData = 13, CantDeleteCurrentDirectory = 16, NoMoreFiles = 18;
inline constexpr int EntryNotFound = 30, RecordNotAvailable = 33;
inline constexpr int EndOfFile = 34, RecordNotFound = 35, InvalidDataFile = 36;
inline constexpr int FileNotOpen = 37, DuplicateKey = 40, InvalidKeyDeclaration = 42;
inline constexpr int RecordHeld = 43;
inline constexpr int KeyMustBeRebuilt = 46, FileAlreadyOpen = 51, NoCreateAttribute = 54;
inline constexpr int InvalidAccessCode = 12, InvalidKeyFile = 38, InvalidMemoFile = 60;
inline constexpr int FileIsLocked = 32, SharingViolation = 64, OsError = 999;
}  // namespace err

// The code and text of the last operation.
int ERRORCODE();
std::string ERROR();

void setErrorCode(int code);
// Code 999, with a text that tells what the operating system said.
void setOsError(const std::string& text);

// The text of a code: "" for 0, "UNKNOWN ERROR" above 72 (999 excepted).
std::string errorText(int code);

// What an operation of the services layer came to: its error code, 0 when
// it worked. Operations that can fail return one, and the compiler insists
// that the caller looks at it: hand it to CHKERR (errors/chkerr.h), test it,
// or drop it visibly with `(void)` and a word on why. The operation also
// sets the one error code above, for the screens that show ERRORCODE().
class [[nodiscard]] Status {
 public:
  constexpr Status() = default;
  constexpr explicit Status(int code) : code_(code) {}
  constexpr int code() const { return code_; }
  constexpr bool ok() const { return code_ == err::None; }
  constexpr explicit operator bool() const { return ok(); }
  constexpr bool is(int code) const { return code_ == code; }
  std::string text() const { return errorText(code_); }

 private:
  int code_ = err::None;
};

// The error code in force, as a status: for operations that set it.
inline Status currentStatus() { return Status(ERRORCODE()); }

}  // namespace quarv
