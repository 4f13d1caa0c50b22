// Fields read and written by name through the layout tables.
#include "data/field_access.h"

#include <gtest/gtest.h>

#include <string>

#include "data/files.h"

namespace quarv {
namespace {

TEST(FieldAccess, ColumnsFollowTheRecordWithTheMemoLastAndNoSecrets) {
  auto app = columns(findDataFile("APPTS")->layout());
  // The date, the 54 appointment slots, the two byte fields and the memo: 58 columns. The array
  // counts as one field in the layout but gives a column for each element, numbered from 1; as the
  // date is column 0, slot k is at index k.
  ASSERT_EQ(app.size(), 1u + 54 + 2 + 1);
  EXPECT_EQ(app[1].name, "APP:APPOINTMENT[1]");
  EXPECT_EQ(app[54].name, "APP:APPOINTMENT[54]");
  EXPECT_EQ(app.back().name, "APP:COMMENTS");
  EXPECT_TRUE(app.back().isMemo());

  // The layout of USER also holds USR:PASSWORD and USR:PWHASH. Neither may be listed, and asking
  // for the hash by its name finds nothing.
  std::string names;
  for (auto& c : columns(findDataFile("USER")->layout())) names += c.name + " ";
  EXPECT_EQ(names, "USR:USERID USR:LEVEL USR:INFO1 USR:INFO2 USR:INFO3 ");
  EXPECT_FALSE(findColumn(findDataFile("USER")->layout(), "USR:PWHASH"));
}

TEST(FieldAccess, WritesWhatFitsAndSaysWhatDoesNot) {
  struct Case {
    std::string file, column, value;
    std::string reads;    // what readColumn gives after a write that worked
    std::string problem;  // part of the message of a write that did not
  };
  // The memo limit of 329 is its 7 lines of 47 characters. "Twelve chars" with its three blanks
  // has 15 characters but 12 that count, so it fits. The date is a signed 32-bit number, hence the
  // limit at 2147483648, one too many; an empty value writes 0.
  const Case cases[] = {
      {"DIRECT", "DIR:LASTNAME", "Abernathy", "Abernathy", ""},
      {"DIRECT", "DIR:LASTNAME", "Featherstonehaugh", "", "too long (12 characters at most)"},
      {"DIRECT", "DIR:LASTNAME", "Twelve chars   ", "Twelve chars",
       ""},  // trailing blanks do not count
      {"DIRECT", "DIR:MEMO", std::string(329, 'm'), std::string(329, 'm'), ""},
      {"DIRECT", "DIR:MEMO", std::string(330, 'm'), "", "too long (329 characters at most)"},
      {"APPTS", "APP:DATE", "-2147483648", "-2147483648", ""},
      {"APPTS", "APP:DATE", "2147483648", "", "out of range"},
      {"APPTS", "APP:DATE", "12x", "", "not a whole number"},
      {"APPTS", "APP:DATE", "", "0", ""},
      {"APPTS", "APP:DATE", "+7", "7", ""},
      {"APPTS", "APP:AM", "256", "", "out of range (0 to 255)"},
      {"APPTS", "APP:AM", "-1", "", "out of range (0 to 255)"},
      {"APPTS", "APP:APPOINTMENT[2]", "Staff meeting", "Staff meeting", ""},
  };
  for (const Case& c : cases) {
    DataFile* f = findDataFile(c.file);
    const FileLayout& layout = f->layout();
    // The record belongs to the file object and is shared by all the cases and tests, so each case
    // starts from a blank one.
    blankRecord(layout, f->record, f->memo);
    auto col = findColumn(layout, c.column);
    ASSERT_TRUE(col) << c.column;
    std::string problem = writeColumn(layout, f->record, f->memo, *col, c.value);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.column << " " << c.value;
      EXPECT_EQ(readColumn(layout, f->record, f->memo, *col), c.reads) << c.column;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      // The message has to name the column too, so that whoever gave several values can see which
      // was refused.
      EXPECT_NE(problem.find(c.column), std::string::npos) << problem;
      // A value that does not fit leaves the field as it was.
      blankRecord(layout, f->record, f->memo);
      // The refused write is repeated on a blank record, and the record is compared byte by byte,
      // so damage to a neighbouring field would show as well.
      std::string before(f->record, layout.recordLength);
      writeColumn(layout, f->record, f->memo, *col, c.value);
      EXPECT_EQ(std::string(f->record, layout.recordLength), before) << c.column;
    }
  }
}

TEST(FieldAccess, ArrayElementsAndNeighboursStayApart) {
  DataFile* f = findDataFile("APPTS");
  const FileLayout& layout = f->layout();
  blankRecord(layout, f->record, f->memo);
  // The first slot, its neighbour and the last: an element written too long or at a wrong offset
  // would run into the next one or into the byte that follows the array.
  for (int k : {1, 2, 54})
    writeColumn(layout, f->record, f->memo,
                *findColumn(layout, "APP:APPOINTMENT[" + std::to_string(k) + "]"),
                "slot " + std::to_string(k));
  writeColumn(layout, f->record, f->memo, *findColumn(layout, "APP:AM"), "3");
  // Offsets worked out by hand: the date takes 4 bytes and each slot 40, so slot 2 is at 44 and
  // slot 54 at 4 + 53 * 40 = 2124. That slot ends at 2164, where APP:AM lies.
  EXPECT_EQ(std::string(f->record + 4, 6), "slot 1");
  EXPECT_EQ(std::string(f->record + 44, 6), "slot 2");
  EXPECT_EQ(std::string(f->record + 4 + 53 * 40, 7), "slot 54");
  // The text "3" is stored as the number 3, not as the character.
  EXPECT_EQ(f->record[2164], 3);
  EXPECT_EQ(readColumn(layout, f->record, f->memo, *findColumn(layout, "APP:APPOINTMENT[3]")), "");
}

}  // namespace
}  // namespace quarv
