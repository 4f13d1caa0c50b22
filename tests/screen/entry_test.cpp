// Entry fields: typing, editing, completing.
#include "screen_fixture.h"

namespace quarv {
namespace {

// Each test scripts its keys on term before it calls accept(), because a read that finds the
// script empty throws.
class EntryTest : public ScreenTest {};

// One row of the table below: text, keys, and the text expected back. beeps counts refused keys
// and is 0 unless a case gives it.
struct EditCase {
  const char* name;
  std::string start;
  std::vector<int> keys;  // Enter is added
  std::string want;
  int beeps = 0;
};

std::vector<int> chars(std::string_view s) { return {s.begin(), s.end()}; }

template <class... V>
std::vector<int> seq(V... parts) {
  std::vector<int> out;
  (out.insert(out.end(), parts.begin(), parts.end()), ...);
  return out;
}

TEST_F(EntryTest, EditingKeys) {
  using namespace key;
  // The field holds 8 characters. In "typing past the end" a to h fit, while i and j are refused
  // with a beep each. In "word moves" CtrlRight goes to the t, X makes "one Xtw", CtrlLeft returns
  // to the start of that word, and Y gives "one YXtw", which is exactly full. Any move, or Ins,
  // before the first character keeps the old text from being replaced.
  const EditCase cases[] = {
      {"the first character replaces the text", "abc", chars("XY"), "XY"},
      {"after a move it is inserted", "abc", {Right, Left, 'X'}, "Xabc"},
      {"after Home too", "abc", {Home, 'X'}, "Xabc"},
      {"append after End", "abc", {End, 'd'}, "abcd"},
      {"backspace", "abc", {Right, Backspace}, "bc"},
      {"delete", "abc", {Del}, "bc"},
      {"overwrite after Ins", "abc", {Ins, 'X', 'Y'}, "XYc"},
      {"backspace from the end", "abc", {End, Backspace, Backspace}, "a"},
      {"left then insert", "abc", {End, Left, 'X'}, "abXc"},
      {"ctrl-end clears to the end", "abcdef", {Right, Right, CtrlEnd}, "ab"},
      {"word moves", "one tw", {CtrlRight, 'X', CtrlLeft, 'Y'}, "one YXtw"},
      {"full field refuses insert", "abcdefgh", {Home, 'X'}, "abcdefgh", 1},
      {"a full field is replaced too", "abcdefgh", {'X'}, "X"},
      {"typing past the end", "", chars("abcdefghij"), "abcdefgh", 2},
      {"backspace at the start does nothing", "abc", {Backspace}, "abc"},
      {"home", "abc", {End, Home, 'X'}, "Xabc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    attachTerminal(&term);
    Text<8> v(c.start);
    Screen s{.row = 1, .col = 1, .items = {Entry{.row = 3, .col = 10, .var = v}}};
    OpenScreen scr(s);
    // Taken before the keys run, so that the difference below counts this case's beeps alone.
    int beeps = term.beeps();
    term.keys(c.keys).key(key::Enter);
    scr.accept();
    EXPECT_EQ(v.str(), c.want);
    EXPECT_EQ(term.beeps() - beeps, c.beeps);
  }
}

TEST_F(EntryTest, CapitalsAndLeftJustify) {
  Text<10> name;
  Screen s{.row = 1, .col = 1, .items = {Entry{.row = 1, .col = 1, .var = name, .caps = true}}};
  OpenScreen scr(s);
  // cp437() turns ü into the single byte that the screen uses, so this also checks that capitals
  // work beyond A to Z.
  term.type(cp437("müller")).key(key::Enter);
  scr.accept();
  EXPECT_EQ(name, cp437("MÜLLER"));

  Text<10> padded("  abc");
  Screen t{.row = 1, .col = 1, .items = {Entry{.row = 2, .col = 1, .var = padded, .left = true}}};
  OpenScreen scr2(t);
  term.key(key::Enter);
  scr2.accept();
  // Enter alone is enough: the leading blanks go from the variable itself, and the field is drawn
  // again to match.
  EXPECT_EQ(padded, "abc");
  EXPECT_EQ(row(2, 1, 5), "abc  ");
}

TEST_F(EntryTest, RequiredFieldCannotBeLeftBlank) {
  Text<6> code;
  int n = 0;
  Screen s{.row = 1,
           .col = 1,
           .items = {
               Entry{.row = 1, .col = 1, .var = code, .required = true},
               Entry{.row = 2, .col = 1, .var = n, .format = Format::number(4), .required = true}}};
  OpenScreen scr(s);
  // The first Enter is refused because the field is blank. The same accept() reads on, takes "A1"
  // and ends at the second Enter.
  term.key(key::Enter).type("A1").key(key::Enter);
  scr.accept();
  EXPECT_EQ(term.beeps(), 1);
  EXPECT_EQ(code, "A1");
  EXPECT_EQ(scr.field(), 1);
  // For a required number zero counts as blank. Backspace takes the refused 0 away before the 7 is
  // typed. The beep count runs on: 1 from the code field and 2 from here.
  term.key(key::Enter).type("0").key(key::Enter).keys({key::Backspace, '7', key::Enter});
  scr.accept();
  EXPECT_EQ(term.beeps(), 3);  // blank, then zero
  EXPECT_EQ(n, 7);
  EXPECT_EQ(row(2, 1, 4), "   7");
}

TEST_F(EntryTest, TextThatTheFormatCannotReadStays) {
  Long date = 0;
  Screen s{.row = 1,
           .col = 1,
           .items = {Entry{.row = 1, .col = 1, .var = date, .format = Format::dateMDY()}}};
  OpenScreen scr(s);
  term.type("2/30/26").key(key::Enter);  // no such day
  // The refused text is still there to edit: Home and four Dels turn "2/30/26" into "/26", and
  // typing "1/5" in front makes "1/5/26".
  term.keys({key::Home, key::Del, key::Del, key::Del, key::Del}).type("1/5").key(key::Enter);
  scr.accept();
  EXPECT_EQ(term.beeps(), 1);
  EXPECT_EQ(row(1, 1, 8), " 1/05/26");  // shown again through the format
  EXPECT_NE(date, 0);
}

TEST_F(EntryTest, MaskedFieldShowsStarsOnly) {
  Text<10> password("secret");
  Screen s{
      .row = 1, .col = 1, .items = {Entry{.row = 6, .col = 30, .var = password, .masked = true}}};
  OpenScreen scr(s);
  EXPECT_EQ(row(6, 30, 10), "******    ");
  // CtrlEnd as the first key clears from the first position, so the whole old password goes. The
  // new one also has six characters, hence six stars again.
  term.keys({key::CtrlEnd}).type("new pw").key(key::Enter);
  scr.accept();
  EXPECT_EQ(password, "new pw");
  EXPECT_EQ(row(6, 30, 10), "******    ");
  for (int r = 1; r <= kRows; ++r) EXPECT_EQ(row(r).find("new"), std::string::npos);
}

TEST_F(EntryTest, CursorFollowsTheTypingPositionAndShowsTheMode) {
  Text<8> v;
  Screen s{.row = 1, .col = 1, .items = {Entry{.row = 4, .col = 10, .var = v}}};
  OpenScreen scr(s);
  // An alerted key ends accept() in the middle of editing, which lets the test look at the cursor
  // there. The alert stays in force for the second accept() as well.
  alert(key::F(5));
  term.type("ab").key(key::F(5));
  scr.accept();
  present();
  EXPECT_EQ(term.cursor().row, 4);
  // The field starts at column 10 and "ab" fills 10 and 11, so the next character goes to 12.
  EXPECT_EQ(term.cursor().col, 12);
  EXPECT_TRUE(term.cursor().insert);
  term.keys({key::Ins, key::F(5)});
  scr.accept();
  present();
  EXPECT_FALSE(term.cursor().insert);
}

}  // namespace
}  // namespace quarv
