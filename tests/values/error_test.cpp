/*
 * Pins the wording of fixed error codes and how the current code, set by setErrorCode or
 * setOsError, is read back through ERRORCODE() and ERROR().
 */
#include "services/values/error.h"

#include <gtest/gtest.h>

namespace quarv {
namespace {

TEST(ErrorText, ByCode) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {1, "INVALID FUNCTION NUMBER"},
      {28, ""},
      {35, "RECORD NOT FOUND"},
      {46, "KEY FILE MUST BE REBUILT"},
      {52, " HAS COMPILE ERRORS"},
      {72, "RUN TIME HALT"},
      {73, "UNKNOWN ERROR"},
      {998, "UNKNOWN ERROR"},
      {-1, "UNKNOWN ERROR"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorText(c.code), c.text) << c.code;
}

TEST(ErrorText, CurrentCodeAndOperatingSystemText) {
  setErrorCode(err::RecordNotFound);
  EXPECT_EQ(ERRORCODE(), 35);
  EXPECT_EQ(ERROR(), "RECORD NOT FOUND");

  setOsError("No space left on device");
  EXPECT_EQ(ERRORCODE(), 999);
  EXPECT_EQ(ERROR(), "No space left on device");
  // With an empty system text, code 999 falls back to its fixed wording; the text set before must
  // not linger.
  setOsError("");
  EXPECT_EQ(errorText(999), "OPERATING SYSTEM ERROR");

  setErrorCode(0);
  EXPECT_EQ(ERROR(), "");
}

}  // namespace
}  // namespace quarv
