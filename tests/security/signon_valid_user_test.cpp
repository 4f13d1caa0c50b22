// VALID_USER: the hand-over of a signed-on user.
#include <gtest/gtest.h>

#include "security/signon_fixture.h"
#include "security/valid_user.h"

namespace quarv::test {
namespace {

class ValidUser : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    install({{"JSMITH", "Secret1", 5}});
  }
};

TEST_F(ValidUser, TakesOverOnlyAKnownIdWithExactlyItsLevel) {
  const struct {
    const char* id;
    int level;
    int logAccess;
    int result;
    const char* record;  // "" when none is written
  } cases[] = {
      {"JSMITH", 5, 1, 1, "JSMITH|Transf||(User Id) JSMITH|0"},
      {"jsmith", 5, 1, 1, "JSMITH|Transf||(User Id) JSMITH|0"},  // the key ignores case
      {"JSMITH", 4, 1, 0, ""},                                   // more authority than the user has
      {"JSMITH", 6, 1, 0, ""},
      {"NOBODY", 5, 1, 0, ""},
      {"", 0, 1, 0, ""},        // a blank id has no entry
      {"JSMITH", 5, 0, 1, ""},  // taken over, but the log switch is off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.level));
    std::size_t before = logRecords().size();
    GLO.LOGACCESS = static_cast<Byte>(c.logAccess);
    GLO.USERID = "HANDED";
    GLO.USERLEVEL = 7;
    EXPECT_EQ(VALID_USER(c.id, static_cast<Byte>(c.level)), c.result);
    auto records = logRecords();
    if (*c.record) {
      ASSERT_EQ(records.size(), before + 1);
      EXPECT_EQ(describe(records.back()), c.record);
      EXPECT_EQ(records.back().ACCESSDATE, kToday);
      EXPECT_EQ(records.back().ACCESSTIME, kNow);
      EXPECT_EQ(records.back().PROGRAMID.str(), "direct");
    } else {
      EXPECT_EQ(records.size(), before);
    }
    // The hand-over's own values stay; VALID_USER only answers.
    EXPECT_EQ(GLO.USERID.str(), "HANDED");
    EXPECT_EQ(GLO.USERLEVEL, 7);
  }
}

}  // namespace
}  // namespace quarv::test
