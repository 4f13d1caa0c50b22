// The lose-changes prompt, the action messages and the image table.
#include "forms/edit_prompts.h"

#include <string>
#include <vector>

#include "data/globals.h"
#include "form_fixture.h"
#include "services/screen/open_screen.h"

namespace quarv::test {
namespace {

class EditPromptTest : public ::testing::Test {
 protected:
  EditPromptTest() {
    attachTerminal(&term);
    // Function keys stand for the control keys here, so the cases below can press either and
    // expect the same answer.
    alias(key::F(10), key::CtrlEnter);
    alias(key::F(2), key::CtrlEsc);
    alias(key::F(9), key::Esc);
  }
  ~EditPromptTest() override { attachTerminal(nullptr); }
  StationTerminal term;
};

TEST_F(EditPromptTest, LoseChangesWindow) {
  // Over a form's screen, which comes back when the window closes.
  OpenScreen form(Screen{.row = 1, .col = 1, .attr = 0x1F, .items = {Label{.text = "form"}}});
  std::string shown;
  // The action runs when every key before it has been read and just before n is, so the picture is
  // taken while the window is open. It covers rows 18 to 25 and columns 20 to 62.
  term.then([&] { shown = term.picture(18, 25, 20, 43); }).key('n');
  EXPECT_EQ(ABORTEDITYN_(), "N");
  EXPECT_EQ(shown, R"(╔═════════════════════════════════════════╗
║              Lose Changes?              ║
║                                         ║
║  Ctrl-Esc    Quit (and Lose Changes)    ║
║  Ctrl-Enter  Quit after Saving Changes  ║
║                                         ║
║        Any other key to continue        ║
╚═════════════════════════════════════════╝)");
  // The terminal shows the last presented frame, so the restored screen must be presented before
  // it can be checked.
  present();
  EXPECT_EQ(term.row(18, 20, 43), std::string(43, ' '));
  EXPECT_EQ(term.attr(18, 20), 0x1F);
}

TEST_F(EditPromptTest, LoseChangesWindowColours) {
  // The checks sit in the action because the window is gone once the call returns.
  term.then([&] {
    EXPECT_EQ(term.attr(18, 20), 0x30);  // frame
    // This is the frame's 0x30 with the top bit set, which makes the text blink.
    EXPECT_EQ(term.attr(19, 35), 0xB0);  // "Lose Changes?" blinks
    EXPECT_EQ(term.attr(21, 23), 0x3F);  // "Ctrl-Esc"
    EXPECT_EQ(term.attr(22, 23), 0x3F);  // "Ctrl-Enter"
    EXPECT_EQ(term.attr(21, 35), 0x30);
    EXPECT_EQ(term.cursor().row, 0);  // hidden
  });
  term.key(key::Enter);
  ABORTEDITYN_();
}

TEST_F(EditPromptTest, LoseChangesAnswers) {
  struct Case {
    std::vector<int> keys;
    const char* answer;
  };
  // Esc, or F9 in its place, is read but answers nothing, and the window waits for the next key.
  // The letter y is no yes: like any other key it gives N, so changes are lost only through
  // Ctrl-Esc or F2.
  const Case cases[] = {
      {{key::CtrlEsc}, "Y"},
      {{key::F(2)}, "Y"},
      {{key::CtrlEnter}, "S"},
      {{key::F(10)}, "S"},
      {{key::Esc, key::Esc, key::Esc, key::CtrlEsc}, "Y"},
      {{key::F(9), key::Esc, key::F(9), key::F(10)}, "S"},
      {{'y'}, "N"},
      {{'Y'}, "N"},
      {{key::Enter}, "N"},
      {{key::F(1)}, "N"},
      {{key::F(3)}, "N"},
      {{key::Esc, key::Tab}, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first key " << c.keys.front());
    term.keys(c.keys);
    EXPECT_EQ(ABORTEDITYN_(), c.answer);
    // Every scripted key must be used up, which shows that each Esc was really read. A key left
    // over would also answer the next case.
    EXPECT_EQ(term.keysLeft(), 0u);
  }
}

TEST(ActionMessage, ByAction) {
  struct Case {
    int action;
    const char* text;
  };
  // Actions outside 1 to 3 give an empty text.
  const Case cases[] = {{1, "Record will be Added"},
                        {2, "Record will be Changed"},
                        {3, "Press Enter to Delete"},
                        {0, ""},
                        {4, ""}};
  for (const Case& c : cases) {
    GLO.ACTION = static_cast<std::int16_t>(c.action);
    EXPECT_EQ(ACTIONMSG_(), c.text) << c.action;
  }
  // GLO is shared by the whole program, so the action is put back to 0 for the tests that follow.
  GLO.ACTION = 0;
}

}  // namespace
}  // namespace quarv::test
