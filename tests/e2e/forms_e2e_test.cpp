// Deleting in the real program: misc-numbers records deleted from their
// list with Enter, Ctrl-Enter and F10 at "Press Enter to Delete", and Esc
// there leaving without a delete. The list comes back each time, the file
// and the access log say what happened.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/restore_check.h"
#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;

constexpr const char* kPrompt = "Press Enter to Delete";

// The descriptions in MISCNBRS.DAT, in record order.
std::vector<std::string> descriptions(const Installation& inst) {
  std::string csv;
  if (inst.tool({"export", "MISCNBRS"}, "", &csv) != 0) return {"export failed"};
  std::vector<std::string> out;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) out.push_back(line.substr(0, line.find(',')));
  return out;
}

TEST(FormsEndToEnd, MiscNumbersAreDeletedWithEnterCtrlEnterOrF10AndKeptWithEsc) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  ASSERT_EQ(inst.tool({"import", "MISCNBRS"}, kFourMiscNumbers), 0);

  PtySession s({QUARV3_PATH}, in(inst));
  ASSERT_NO_FATAL_FAILURE(signOn(s));
  ASSERT_NO_FATAL_FAILURE(openMiscNumbers(s));
  ASSERT_TRUE(s.waitForText("Alarm company")) << s.text();

  struct Case {
    const char* key;  // at the prompt
    const char* record;
    const char* locate;  // typed into the list's locator
  };
  const Case cases[] = {
      {kEnter, "Bakery", "bak"},
      {kCtrlEnter, "Alarm company", "ala"},
      {kF10, "Dentist", "den"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    s.send(c.locate);
    ASSERT_TRUE(s.waitFor([&] { return barOn(s, c.record); })) << s.text();
    s.send(kDel);
    ASSERT_TRUE(s.waitForText(kPrompt)) << s.text();
    s.send(c.key);
    ASSERT_TRUE(waitGone(s, kPrompt)) << s.text();
    // The form closes after its prompt: wait for the list alone.
    EXPECT_TRUE(s.waitFor([&] { return listRowOf(s, c.record) == 0; })) << s.text();
    EXPECT_NE(listRowOf(s, "Courier"), 0) << s.text();
  }

  // Esc at the prompt: the form is left, the record stays.
  s.send("cou");
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, "Courier"); })) << s.text();
  s.send(kDel);
  ASSERT_TRUE(s.waitForText(kPrompt)) << s.text();
  s.send(kEsc);
  ASSERT_TRUE(waitGone(s, kPrompt)) << s.text();
  EXPECT_TRUE(s.waitFor([&] { return barOn(s, "Courier"); })) << s.text();

  s.send(kEsc);  // leave the list, the management menu, the main menu
  ASSERT_TRUE(s.waitForText("FILE MANAGEMENT MENU")) << s.text();
  s.send(kEsc);
  s.send(kEsc);
  EXPECT_EQ(exitCode(s.waitExit()), 0) << s.text();
  expectRestored(s);

  EXPECT_EQ(descriptions(inst), std::vector<std::string>{"Courier"});
  // Each delete is logged as the form opens for it, the Esc one too.
  std::vector<std::string> deletes;
  for (const std::string& r : accessLog(inst))
    if (r.find("UPD_MISCNBRS") != std::string::npos) deletes.push_back(r);
  EXPECT_EQ(deletes, (std::vector<std::string>{
                         "OPERATOR|||UPD_MISCNBRS|0", "OPERATOR|Delete||UPD_MISCNBRS|0",
                         "OPERATOR|||UPD_MISCNBRS|0", "OPERATOR|Delete||UPD_MISCNBRS|0",
                         "OPERATOR|||UPD_MISCNBRS|0", "OPERATOR|Delete||UPD_MISCNBRS|0",
                         "OPERATOR|||UPD_MISCNBRS|0", "OPERATOR|Delete||UPD_MISCNBRS|0"}));
}

}  // namespace
}  // namespace quarv
