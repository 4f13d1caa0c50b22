// Report sections: templates written line by line, fields copied in.
#include "reports/section.h"

#include <gtest/gtest.h>

namespace quarv {
namespace {

// Checks how a Section lays labels and fields into a line of blanks and which layouts it reports
// as faults. text() gives the template with field columns blank, and printInto() appends a copy
// with the values filled in, so the same section can be printed again.
TEST(Section, LinesLayTheirLabelsIntoRunsOfBlanksAndCountTheLineFeeds) {
  Text<6> code("AB");
  Section s{{.length = 12, .fields = {text(8, code, 4)}, .labels = {{2, "Id:"}}, .end = "\n\n\r"},
            {.labels = {{3, "end"}}, .end = "\r\n\r\f"}};
  EXPECT_EQ(s.text(), " Id:        \n\n\r  end\r\n\r\f");
  EXPECT_EQ(s.lines(), 3);
  EXPECT_EQ(s.fault(), "");
  std::string out = "before";
  s.printInto(out);
  EXPECT_EQ(out, "before Id:   AB   \n\n\r  end\r\n\r\f");
}

TEST(Section, ControlBytesInAValuePrintAsBlanksAndZeroBytesStay) {
  // The length is explicit, and byte 8 is set to zero afterwards, to show that zero alone is kept.
  Text<8> v(std::string("a\tb\x1b\r\n\f", 7));
  v[7] = '\0';
  Long date(0);
  Section s{
      {.length = 17, .fields = {text(1, v), value(10, date, Format::dateMDY())}, .end = "\r\n"}};
  std::string out;
  s.printInto(out);
  EXPECT_EQ(out, std::string("a b    \0         \r\n", 19));
}

TEST(Section, AFieldOrLabelOutsideItsLineOrOverAnotherIsAFault) {
  Text<4> t("x");
  // A three-character label at column 4 needs columns 4 to 6, one more than a length of 5 gives.
  const struct {
    Section s;
    const char* fault;
  } cases[] = {
      {{{.length = 5, .labels = {{4, "abc"}}}}, "a label at column 4 lies outside its line"},
      {{{.length = 5, .fields = {text(3, t)}}}, "a field at column 3 lies outside its line"},
      {{{.length = 9, .fields = {text(3, t)}, .labels = {{1, "abc"}}}},
       "a field at column 3 overlaps"},
      {{{.labels = {{1, "a\fb"}}}}, "a label holds a control byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.s.fault(), c.fault);
}

}  // namespace
}  // namespace quarv
