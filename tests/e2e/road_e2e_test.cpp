// The road of a typical change, in the real program: sign on, the file
// management menu, the list by last name, a name typed into the locator,
// Enter, a change, Ctrl-Enter; the list comes back with the bar on the
// changed record, the file holds the change and the access log the entries.
#include <gtest/gtest.h>

#include "e2e/restore_check.h"
#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;

TEST(RoadEndToEnd, FindByLastNameChangeAndBackOnTheChangedRecord) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  ASSERT_EQ(inst.tool({"import", "DIRECT"},
                      "DIR:LASTNAME,DIR:FIRSTNAM,DIR:ORGCODE,DIR:EXT\n"
                      "Adams,Ann,SALES,2001\n"
                      "Smith,Charles,LEGAL,3012\n"
                      "smith,Zoe,LEGAL,3013\n"
                      "Young,Yves,PAYROLL,4001\n"),
            0);

  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_NO_FATAL_FAILURE(signOn(s));
  s.send("m");  // "Management menu"
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  s.send(kEnter);  // "Find by Last name"
  ASSERT_TRUE(s.waitForText("Enter Last name:")) << s.text();
  ASSERT_TRUE(s.waitForText("Adams")) << s.text();

  s.send("smi");
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Charles"); })) << s.text();
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("Record will be Changed")) << s.text();
  s.send(kTab);  // to the first name
  s.send(kCtrlEnd);
  s.send("Charlie");
  s.send(kCtrlEnter);
  ASSERT_TRUE(s.waitFor([&] { return !shows(s, "Action:"); })) << s.text();
  EXPECT_TRUE(s.waitFor([&] { return barOn(s, "Charlie"); })) << s.text();
  EXPECT_FALSE(barOn(s, "Adams"));

  s.send(kEsc);  // leave the list, the management menu, the main menu
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  s.send(kEsc);
  s.send(kEsc);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  expectRestored(s);

  std::string csv;
  ASSERT_EQ(inst.tool({"export", "DIRECT", "--key", "DIR:BY_LASTNAME"}, "", &csv), 0);
  EXPECT_NE(csv.find("Smith,Charlie,LEGAL,3012"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("Charles"), std::string::npos) << csv;

  auto log = accessLog(inst);
  ASSERT_GE(log.size(), 4u);
  std::vector<std::string> lastFour(log.end() - 4, log.end());
  EXPECT_EQ(lastFour, (std::vector<std::string>{
                          "OPERATOR|||MGMT_MENU|0", "OPERATOR|||SHO_LASTNAME|0",
                          "OPERATOR|||UP_DIRECTOR2|0", "OPERATOR|Update||UP_DIRECTOR2|0"}));
}

}  // namespace
}  // namespace quarv
