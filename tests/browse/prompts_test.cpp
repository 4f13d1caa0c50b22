// The notices and the key redirection.
#include "browse/prompts.h"

#include "browse_fixture.h"

namespace quarv::test {
namespace {

using namespace key;

// Checks what a pressed key arrives as once EXTRAKEYS_ has redirected it, and what PAUSEMSG_ and
// NORECS paint. The keys are scripted on the terminal before the call that reads them, and the
// notices are looked up afterwards in the recorded frames. Redirections outlive the call that sets
// them, so a test that sets some clears the three positions before it ends.
class Prompts : public BrowseTest {};

// After each sequence of calls: what the keys F2, F5, F6, F9 and F10 arrive as.
TEST_F(Prompts, ExtraKeys) {
  struct Case {
    const char* what;
    std::function<void()> calls;
    std::vector<std::pair<int, int>> arrives;  // pressed, arrives as
  } cases[] = {
      {"the start-up call",
       [] { EXTRAKEYS_(F(10), F(2), F(9)); },
       {{F(10), CtrlEnter}, {F(2), CtrlEsc}, {F(9), Esc}, {F(5), F(5)}}},
      {"0 alone undoes position 1 only",
       [] {
         EXTRAKEYS_(F(10), F(2), F(9));
         EXTRAKEYS_(0);
       },
       {{F(10), F(10)}, {F(2), CtrlEsc}, {F(9), Esc}}},
      {"a second key for a position replaces the first",
       [] {
         EXTRAKEYS_(F(5));
         EXTRAKEYS_(F(6));
       },
       {{F(5), F(5)}, {F(6), CtrlEnter}}},
      {"a position left out keeps its key",
       [] {
         EXTRAKEYS_(F(10), F(2), F(9));
         // nullopt leaves position 1 on F10, where 0 would have cleared it. F6 takes position 2
         // over from F2, so F2 arrives as itself again.
         EXTRAKEYS_(std::nullopt, F(6));
       },
       {{F(10), CtrlEnter}, {F(2), F(2)}, {F(6), CtrlEsc}, {F(9), Esc}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    attachTerminal(&term);  // no redirection left from before
    EXTRAKEYS_(0, 0, 0);
    c.calls();
    for (auto [pressed, as] : c.arrives) {
      term.key(pressed);
      EXPECT_EQ(ask(), as) << "pressed " << pressed;
    }
  }
  EXTRAKEYS_(0, 0, 0);
}

TEST_F(Prompts, AfterTheStartUpCallF2LeavesABrowseAtOnce) {
  addNumbered(3);
  EXTRAKEYS_(F(10), F(2), F(9));
  term.keys({Down, F(2)});
  browse(directoryByLastName());
  EXPECT_EQ(term.keysLeft(), 0u);
  EXTRAKEYS_(0, 0, 0);
}

TEST_F(Prompts, PauseShowsTheNoticeUntilAKeyAndPutsTheScreenBack) {
  write(12, 1, std::string(80, '.'));
  present();
  Frame before = term.frame();
  term.recordFrames(true);
  term.key('q');
  PAUSEMSG_("Record Was Deleted!", 1);
  EXPECT_EQ(lastKey(), 'q');
  ASSERT_FALSE(term.history().empty());
  std::string shown;
  for (const Cell& c : term.history().back()[12]) shown += static_cast<char>(c.ch);
  EXPECT_NE(shown.find("Record Was Deleted!"), std::string::npos);
  // The notice is looked for in the history before this call, which paints the restored screen so
  // that the frame can be compared with the one from before.
  present();
  EXPECT_EQ(term.frame(), before);
}

// A notice takes up to 80 characters, and all of them are shown.
TEST_F(Prompts, PauseShowsEveryCharacterOfTheText) {
  for (std::size_t length : {19u, 76u, 77u, 80u}) {
    SCOPED_TRACE(::testing::Message() << length << " characters");
    std::string text;
    // The letters run in order, so a character lost at either end or in the middle makes the
    // search for the whole text fail. At length 80 the alphabet runs three times and the text ends
    // in "ab".
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    attachTerminal(&term);
    term.recordFrames(true);
    term.key(Enter);
    PAUSEMSG_(text, 1);
    ASSERT_FALSE(term.history().empty());
    bool shown = false;
    // The text has to stand unbroken within one row, but any row will do.
    for (const auto& line : term.history().back()) {
      std::string s;
      for (const Cell& c : line) s += static_cast<char>(c.ch);
      shown = shown || s.find(text) != std::string::npos;
    }
    EXPECT_TRUE(shown);
  }
}

TEST_F(Prompts, NoRecords) {
  term.recordFrames(true);
  term.key(Enter);
  NORECS();
  ASSERT_FALSE(term.history().empty());
  std::string shown;
  for (const Cell& c : term.history().back()[12]) shown += static_cast<char>(c.ch);
  EXPECT_NE(shown.find("No Records Available!"), std::string::npos);
}

}  // namespace
}  // namespace quarv::test
