// export --vcard and import --vcard through the real quarvadm: round
// trips, the forms address books write, cards a real vCard library wrote
// and reads back, and bad input that writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tool_harness.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;
using test::ToolDir;
using test::ToolRun;

// Three address records. The first fills all sixteen columns, with a semicolon in the company, a
// comma in the comment and a line break in the memo, which are special characters in vCard text.
// The second has a first name alone, the third accented letters. After the C++ escapes are
// resolved, the memo holds a real line feed and two backslashes.
const char* kAddressCsv =
    "ADD:FIRST,ADD:LAST,ADD:COMPANY,ADD:PHONE,ADD:EXT,ADD:PHONE2,ADD:FAX,ADD:EMAIL,ADD:ADDRESS1,"
    "ADD:ADDRESS2,ADD:CITY,ADD:STATE,ADD:COUNTRY,ADD:ZIPCODE,ADD:COMMENT,ADD:ADDRMEMO\n"
    "Ann,Adams,\"Acme; Inc\",555-0101,12,555-0199,555-0102,ann@acme.example,1 Main St,Suite 4,"
    "Springfield,IL,USA,62701,\"likes, commas\",\"first line\nlast line \\\\ done\"\n"
    "Bob,,,,,,,,,,,,,,,\n"
    "Zoë,Öberg,Café Noir,,,,,,,,,,,,,\n";

// Three directory records. Vance has DIR:ALTEXT filled and DIR:EXT empty, so a round trip that
// simply put the first number into the first field would move 4002 and fail the comparison.
const char* kDirectCsv =
    "DIR:LASTNAME,DIR:FIRSTNAM,DIR:ORGCODE,DIR:EXT,DIR:ALTEXT,DIR:LOCCODE,DIR:EMPSTAT,DIR:COMMENT,"
    "DIR:MEMO\n"
    "Smith,Charles,LEGAL,3012,555-7000,BLDG 2,FULL,*,\"Keys to room 4\nPager 17\"\n"
    "Young,Yves,PAYROLL,4001,,,PART,,\n"
    "Vance,Val,,,4002,,,,\n";

// Deletes the UID lines with their CRLF so that exports of two directories can be compared. The
// pattern stops at the carriage return and so cannot run into the next line.
std::string withoutUids(const std::string& cards) {
  return std::regex_replace(cards, std::regex("UID:[^\r]*\r\n"), "");
}

// The UID values in the order of the cards; capture group 1 leaves out the name and the line end.
std::vector<std::string> uids(const std::string& cards) {
  std::vector<std::string> out;
  // The regex must be a named local: the iterator keeps a pointer to it for as long as the loop
  // runs.
  std::regex uid("UID:([^\r]*)\r\n");
  for (auto it = std::sregex_iterator(cards.begin(), cards.end(), uid);
       it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

// For runs that must succeed. The check is non-fatal, so after a failure the test goes on with
// whatever the run printed. An import without a path among its arguments takes its text from the
// last parameter.
ToolRun ok(const ToolDir& dir, const std::vector<std::string>& args, const std::string& in = "") {
  ToolRun r = dir.run(args, in);
  EXPECT_EQ(r.code, 0) << r.err;
  return r;
}

struct FileCase {
  const char* file;
  const char* csv;
};

TEST(ToolVcard, RoundTripsGiveTheSameCardsAndUpdateNothing) {
  // Both files go through the same steps, each in directories of its own, so neither sees the
  // other's records.
  for (FileCase fc : {FileCase{"ADDRESS", kAddressCsv}, FileCase{"DIRECT", kDirectCsv}}) {
    SCOPED_TRACE(fc.file);
    ToolDir a;
    a.init();
    ok(a, {"import", fc.file}, fc.csv);
    std::string cards = ok(a, {"export", fc.file, "--vcard"}).out;
    // A second export must repeat the first byte for byte; a UID made afresh at each export would
    // already fail here, and could not find its record again later.
    EXPECT_EQ(ok(a, {"export", fc.file, "--vcard"}).out, cards) << "UIDs are stable";

    // Into an empty directory: the same cards apart from their UIDs.
    ToolDir b;
    b.init();
    ok(b, {"import", fc.file, "--vcard"}, cards);
    std::string again = ok(b, {"export", fc.file, "--vcard"}).out;
    EXPECT_EQ(withoutUids(again), withoutUids(cards));
    std::vector<std::string> first = uids(cards), second = uids(again);
    // Fatal, because the loop below indexes both vectors with one counter.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
      EXPECT_NE(first[i], second[i]) << "another installation gives other UIDs";
    // The cards alone would not show a value that both exports leave out. Comparing the CSV of the
    // two directories checks the stored fields themselves.
    EXPECT_EQ(ok(b, {"export", fc.file}).out, ok(a, {"export", fc.file}).out);

    // Into the same directory: nothing added, nothing changed.
    std::string before = ok(a, {"export", fc.file}).out;
    // The cards still carry this directory's UIDs, so each must find its own record. The CSV taken
    // before and after then confirms what the summary line claims.
    ToolRun same = ok(a, {"import", fc.file, "--vcard"}, cards);
    EXPECT_NE(same.out.find("0 cards added, 0 updated"), std::string::npos) << same.out;
    EXPECT_EQ(ok(a, {"export", fc.file}).out, before);
  }
}

TEST(ToolVcard, ACardWithItsUidUpdatesItsRecord) {
  ToolDir dir;
  dir.init();
  ok(dir, {"import", "DIRECT"}, kDirectCsv);
  std::string cards = ok(dir, {"export", "DIRECT", "--vcard", "--key", "DIR:BY_LASTNAME"}).out;
  // Changes one number in the card text, as an address book would, and leaves the UID alone. 3012
  // belongs to Smith, so Young and Vance stay as they are, which gives the 1 updated and 2
  // unchanged below.
  std::string changed =
      std::regex_replace(cards, std::regex("TEL;TYPE=work,voice:3012"), "TEL;TYPE=work,voice:3999");
  // Guards the test itself: if the export wrote the TEL line in another form, the replacement
  // would match nothing and the import would have no change to find.
  ASSERT_NE(changed, cards);
  ToolRun r = ok(dir, {"import", "DIRECT", "--vcard"}, changed);
  EXPECT_NE(r.out.find("0 cards added, 1 updated, 2 unchanged"), std::string::npos) << r.out;
  std::string csv = ok(dir, {"export", "DIRECT"}).out;
  EXPECT_NE(csv.find("Smith,Charles,LEGAL,3999"), std::string::npos) << csv;
  // The old number must be gone from the whole file. If the card had been added as a new record,
  // Smith's old row would still show it.
  EXPECT_EQ(csv.find("3012"), std::string::npos) << csv;
}

// Cards as address books and phones write them, and the CSV row they give.
TEST(ToolVcard, ReadsTheFormsThatAddressBooksWrite) {
  struct Case {
    const char* name;
    std::string cards;
    std::string row;  // the ADDRESS record as exported CSV, without its header
    // Text that the import's output must contain; an empty string skips that check.
    std::string notes;
  };
  // In the first case the work number reaches ADD:PHONE although the mobile number comes before
  // it, the fold in "doe.exa" and "mple" closes to doe.example, and the escaped line break in the
  // street divides it into ADD:ADDRESS1 and ADD:ADDRESS2. In the second, the "=" that ends the N
  // line joins it to the next, so J and =C3=BCrgen become Jürgen. In the third, the last word of
  // FN is the last name and the words before it are the first name.
  const std::vector<Case> cases = {
      {"3.0, folded, escaped, grouped, types in repeated parameters",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\nORG:Doe \\, Sons\r\n"
       "item1.TEL;TYPE=CELL:555-0001\r\nTEL;TYPE=WORK;TYPE=VOICE:555-0002\r\n"
       "TEL;TYPE=WORK,FAX:555-0003\r\nEMAIL;TYPE=INTERNET:jane@doe.exa\r\n mple\r\n"
       "ADR;TYPE=HOME:;;12 Elm\\nRear;Oslo;;0150;Norway\r\nNOTE:one\\ntwo\r\n"
       "BDAY:1990-01-01\r\nEND:VCARD\r\n",
       "Jane,Doe,\"Doe , Sons\",555-0002,,,555-0003,jane@doe.example,12 Elm,Rear,"
       "Oslo,,Norway,0150,,\"one\ntwo\nMobile: 555-0001\nBirthday: 1990-01-01\"",
       "BDAY has no field; in the memo as \"Birthday\""},
      {"2.1 with quoted-printable and bare types, LF line ends",
       "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\n"
       "=C3=BCrgen\nTEL;WORK;VOICE:0711 1\nTEL;HOME:0711 2\nTEL;CELL:0170 3\nEND:VCARD\n",
       "Jürgen,Müller,,0711 1,,0711 2,,,,,,,,,,Mobile: 0170 3", "TEL has no field"},
      {"4.0 without N: the name from FN",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Mary Ann Lee\r\nKIND:individual\r\nEND:VCARD\r\n",
       "Mary Ann,Lee,,,,,,,,,,,,,,", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolDir dir;
    dir.init();
    ToolRun r = ok(dir, {"import", "ADDRESS", "--vcard"}, c.cards);
    if (!c.notes.empty()) {
      EXPECT_NE(r.out.find(c.notes), std::string::npos) << r.out;
    }
    std::string csv = ok(dir, {"export", "ADDRESS"}).out;
    // The header ends at the first CRLF. Line breaks inside a memo are bare line feeds, so they
    // cannot be taken for the end of a row.
    std::string row = csv.substr(csv.find("\r\n") + 2);
    // Compares all the text after the header, so an extra record would fail as well.
    EXPECT_EQ(row, c.row + "\r\n");
  }
}

// Only text that is not vCard is refused, with its card and line.
TEST(ToolVcard, TextThatIsNoVcardNamesTheCardAndWritesNothing) {
  const std::string good = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Good;Guy;;;\r\nEND:VCARD\r\n";
  std::string many = "BEGIN:VCARD\r\nN:Many;;;;\r\n";
  for (int i = 0; i < 10001; ++i) many += "TEL:1\r\n";
  many += "END:VCARD\r\n";
  struct Case {
    const char* name;
    std::string cards;
    std::string message;
  };
  // Most cases put a sound card before the broken one, to show that the count of cards is right
  // and that the sound card is not kept. A missing END is reported at the line of the card's
  // BEGIN, the bad properties at their own line. The literal with \xff is split in two because the
  // d after it is a hex digit and would be read as part of the escape.
  const std::vector<Case> cases = {
      {"no END", good + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Lost;;;;\r\n",
       "card 2 (line 5): the card has no END"},
      {"invalid UTF-8",
       good + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:B\xff"
              "d;;;;\r\nEND:VCARD\r\n",
       "card 2 (line 7): N is not valid UTF-8"},
      {"an overlong UTF-8 form", good + "BEGIN:VCARD\r\nN:B\xc0\xafx;;;;\r\nEND:VCARD\r\n",
       "card 2 (line 6): N is not valid"},
      {"a line that is no content line",
       good + "BEGIN:VCARD\r\nN:A;;;;\r\nthis is no vCard\r\nEND:VCARD\r\n",
       "card 2 (line 7): a line that is no content line"},
      {"a line outside a card", good + "N:Stray;;;;\r\n", "card 2 (line 5): \"N\" outside a card"},
      {"parameters that are not UTF-8", good + "BEGIN:VCARD\r\nTEL;TYPE=c\xe9ll:1\r\nEND:VCARD\r\n",
       "card 2 (line 6): TEL's parameters are not valid UTF-8"},
      {"the last card broken",
       good + good + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:X;;;;\r\nEND:VCARX\r\n", "card 3"},
      {"more properties than a card may hold", many,
       "card 1 (line 10002): more than 10000 properties in one card"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolDir dir;
    dir.init();
    // Called directly and not through ok(), which expects exit code 0.
    ToolRun r = dir.run({"import", "ADDRESS", "--vcard"}, c.cards);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
    // The file does not even exist afterwards, so the sound cards ahead of the broken one were not
    // stored either: an import takes the whole text or none of it.
    EXPECT_FALSE(fs::exists(dir.data() / "ADDRESS.DAT"));
  }
}

// The row of the first record of a file, as exported CSV without its header.
std::string firstRow(const ToolDir& dir, const char* file) {
  std::string csv = ok(dir, {"export", file}).out;
  std::string row = csv.substr(csv.find("\r\n") + 2);
  return row.substr(0, row.find("\r\n"));
}

// One case for each rule of reading other programs' cards: where each
// value lands, what is listed, what the export writes back, and that our
// own export read again changes nothing.
TEST(ToolVcard, EveryValueLandsWholeInItsFieldOrInTheMemo) {
  struct Case {
    const char* name;
    const char* file;
    std::string card;  // between BEGIN and END
    std::string row;
    // Pieces of text to look for: listed in the output of the import, exported in the cards
    // written afterwards. An empty list checks nothing.
    std::vector<std::string> listed, exported;
  };
  const std::vector<Case> cases = {
      {"no VERSION, bare types, numbered parameters",
       "ADDRESS",
       "N:Doe;Jane\r\nTEL;HOME:555 0101\r\nEMAIL;PREF;INTERNET:jane@doe.example\r\n"
       "EMAIL;1;INTERNET:jd@home.example\r\n",
       "Jane,Doe,,555 0101,,,,jane@doe.example,,,,,,,,E-mail: jd@home.example",
       {"card 1 (line 5): EMAIL has no field; in the memo as \"E-mail\""},
       {"EMAIL:jd@home.example", "TEL;TYPE=work,voice:555 0101"}},
      {"a number longer than its field",
       "ADDRESS",
       "VERSION:3.0\r\nN:Muller;Ina\r\nTEL;TYPE=WORK:+41 22 555 0102\r\nTEL;TYPE=HOME:555 0103\r\n",
       "Ina,Muller,,,,555 0103,,,,,,,,,,Work phone: +41 22 555 0102",
       {"TEL \"+41 22 555 0102\" is longer than the 12 characters of ADD:PHONE; in the memo as "
        "\"Work phone\""},
       {"TEL;TYPE=work:+41 22 555 0102"}},
      {"the first number without a work number",
       "DIRECT",
       "N:Lee;Al\r\nTEL;TYPE=CELL:0170 1\r\nTEL;TYPE=HOME:0711 2\r\nTEL;TYPE=PAGER:99\r\n",
       "Lee,Al,,0170 1,0711 2,,,,Pager: 99",
       {"TEL has no field; in the memo as \"Pager\""},
       {"TEL;TYPE=pager:99"}},
      {"one name word as address books write it",
       "ADDRESS",
       "FN:Cher\r\nN:Cher;Cher\r\n",
       ",Cher,,,,,,,,,,,,,,",
       {},
       {"N:Cher;;;;", "FN:Cher\r\n"}},
      {"one name word in FN alone",
       "DIRECT",
       "VERSION:4.0\r\nFN:Prince\r\n",
       "Prince,,,,,,,,",
       {},
       {"FN:Prince\r\n"}},
      {"letters the code page lacks",
       "ADDRESS",
       "VERSION:4.0\r\nFN:Bjørn Sørensen\r\nN:Sørensen;Bjørn;;;\r\nORG:Łódź Ltd\r\n",
       "Bjorn,Sorensen,Lódz Ltd,,,,,,,,,,,,,\"Name: S\\u00F8rensen;Bj\\u00F8rn;;;\n"
       "Organisation: \\u0141ód\\u017A Ltd\"",
       {"N \"Sørensen\" is spelt \"Sorensen\" in ADD:LAST",
        "ORG \"Łódź Ltd\" is spelt \"Lódz Ltd\"", "in the memo as \"Name\""},
       {"FN:Bjørn Sørensen\r\n", "N:Sørensen;Bjørn;;;\r\n", "ORG:Łódź Ltd\r\n"}},
      {"properties without a field, groups, an unknown version",
       "ADDRESS",
       "VERSION:5.0\r\nN:Roe;Rick\r\nitem1.URL:https://roe.example\r\nitem1.X-ABLabel:blog\r\n"
       "BDAY:1970-05-04\r\nANNIVERSARY:2001-06-01\r\nNICKNAME:Ricky,Rix\r\nTITLE:Chief\\, Ops\r\n"
       "X-SKYPE;TYPE=work:rick.roe\r\nNOTE:Met at the fair\r\n",
       "Rick,Roe,,,,,,,,,,,,,,\"Met at the fair\nWeb: https://roe.example\nX-ABLABEL: blog\n"
       "Birthday: 1970-05-04\nAnniversary: 2001-06-01\nNickname: Ricky,Rix\nTitle: Chief, Ops\n"
       "X-SKYPE;TYPE=work: rick.roe\"",
       {"VERSION 5.0 is not known; read as 4.0", "URL has no field; in the memo as \"Web\""},
       {"URL:https://roe.example", "X-ABLABEL:blog", "BDAY:1970-05-04", "ANNIVERSARY:2001-06-01",
        "NICKNAME:Ricky,Rix", "TITLE:Chief\\, Ops", "X-SKYPE;TYPE=work:rick.roe",
        "NOTE:Met at the fair"}},
      {"2.1 quoted-printable in Latin-1, a long memo entry wrapped",
       "DIRECT",
       "VERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gr=FCn;Eva\r\n"
       "URL:https://example.com/a/very/long/address/that/goes/past/one/memo/line\r\n",
       "Grün,Eva,,,,,,,\"Web: https://example.com/a/very/long/address/th\n"
       " at/goes/past/one/memo/line\"",
       {},
       {"URL:https://example.com/a/very/long/address/that/goes/past/one/memo/line"}},
      {"a backslash before u and blanks at the end",
       "DIRECT",
       "N:Bo;Al\r\nX-PATH:C:\\\\users  \r\n",
       "Bo,Al,,,,,,,X-PATH: C:\\\\u005Cusers\\u0020\\u0020",
       {},
       {"X-PATH:C:\\\\users  \r\n"}},
      {"2.1 in the phone's own code page, an FN that says more than N",
       "DIRECT",
       "VERSION:2.1\r\nN:M\xfcller;Jo\r\nFN:Dr. Jo M\xfcller\r\n",
       "Müller,Jo,,,,,,,Full name: Dr. Jo Müller",
       {"N is not UTF-8; read as Windows-1252", "FN says more than the name's parts"},
       {"FN:Dr. Jo Müller\r\n", "N:Müller;Jo;;;\r\n"}},
      {"a street of two lines and a post office box",
       "ADDRESS",
       "N:Ash;Al\r\nADR;TYPE=HOME:PO Box 7;;1 Elm\\nRear;Oslo;;0150;Norway\r\n",
       "Al,Ash,,,,,,,1 Elm,Rear,Oslo,,Norway,0150,,Home address: PO Box 7;;1 Elm\\nRear;Oslo;;0150;"
       "Norway",
       {"ADR holds \"PO Box 7\", which has no field; in the memo as \"Home address\""},
       {"ADR;TYPE=home:PO Box 7;;1 Elm\\nRear;Oslo;;0150;Norway"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolDir dir;
    dir.init();
    ToolRun r =
        ok(dir, {"import", c.file, "--vcard"}, "BEGIN:VCARD\r\n" + c.card + "END:VCARD\r\n");
    for (const std::string& l : c.listed) EXPECT_NE(r.out.find(l), std::string::npos) << r.out;
    // Each case starts from an empty directory, so its one card must be an addition.
    EXPECT_NE(r.out.find("1 card added, 0 updated"), std::string::npos) << r.out;
    EXPECT_EQ(firstRow(dir, c.file), c.row);
    std::string cards = ok(dir, {"export", c.file, "--vcard"}).out;
    for (const std::string& e : c.exported) EXPECT_NE(cards.find(e), std::string::npos) << cards;

    // Reading our own export back must leave the record alone. If a memo entry came back in
    // another form, or a respelt name replaced the stored one, the card would count as updated.
    ToolRun again = ok(dir, {"import", c.file, "--vcard"}, cards);
    EXPECT_NE(again.out.find("0 cards added, 0 updated, 1 unchanged"), std::string::npos)
        << again.out;
    // A second directory has no record that the UID could match, so the row must come from the
    // text of the card alone. The same row and the same cards, apart from the UIDs, show that an
    // export loses nothing the record holds.
    ToolDir other;
    other.init();
    ok(other, {"import", c.file, "--vcard"}, cards);
    EXPECT_EQ(firstRow(other, c.file), c.row);
    EXPECT_EQ(withoutUids(ok(other, {"export", c.file, "--vcard"}).out), withoutUids(cards));
  }
}

// When the memo is full too, the card is refused; --truncate then cuts
// the values into their fields and leaves out the rest, each listed.
TEST(ToolVcard, AFullMemoRefusesTheCardUnlessTruncateCuts) {
  std::string card = "BEGIN:VCARD\r\nN:Full;Memo\r\nTEL;TYPE=WORK:+41 22 555 0102\r\n";
  for (int i = 1; i <= 7; ++i) card += "EMAIL:mail" + std::to_string(i) + "@example.com\r\n";
  card += "EMAIL:last@example.com\r\nEND:VCARD\r\n";
  ToolDir dir;
  dir.init();
  ToolRun refused = dir.run({"import", "DIRECT", "--vcard"}, card);
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.oneLineError()) << refused.err;
  // No single property is to blame for a full memo, so the message gives the line on which the
  // card begins.
  EXPECT_NE(refused.err.find("card 1 (line 1): the memo's 7 lines of 47 cannot hold"),
            std::string::npos)
      << refused.err;
  // With nothing written, the second run below starts from the same empty state in the same
  // directory.
  EXPECT_FALSE(fs::exists(dir.data() / "DIRECT.DAT"));

  // With --truncate the number is cut into its field and needs no memo line: 12 characters of +41
  // 22 555 0102 are "+41 22 555 0". The first seven addresses then fill the memo and the eighth is
  // left out.
  ToolRun cut = ok(dir, {"import", "DIRECT", "--vcard", "--truncate"}, card);
  EXPECT_NE(cut.out.find("card 1 (line 3): TEL cut to 12 characters for DIR:EXT"),
            std::string::npos)
      << cut.out;
  EXPECT_NE(cut.out.find("card 1 (line 11): EMAIL left out, the memo is full"), std::string::npos)
      << cut.out;
  EXPECT_EQ(firstRow(dir, "DIRECT"),
            "Full,Memo,,+41 22 555 0,,,,,\"E-mail: mail1@example.com\nE-mail: mail2@example.com\n"
            "E-mail: mail3@example.com\nE-mail: mail4@example.com\nE-mail: mail5@example.com\n"
            "E-mail: mail6@example.com\nE-mail: mail7@example.com\"");
}

// Debian's python3-vobject, a vCard library that address books use: what
// it writes is imported, what we write it parses, field by field.
TEST(ToolVcard, ARealVcardLibraryReadsOursAndWeReadItsCards) {
  // The full path picks the system's interpreter, for which the Debian package installs the
  // library, even if another python3 comes first in PATH.
  const std::string python = "/usr/bin/python3";
  // A missing library fails the test and does not skip it, so a machine without the package cannot
  // pass unnoticed.
  ASSERT_EQ(std::system((python + " -c 'import vobject' 2>/dev/null").c_str()), 0)
      << "python3-vobject is missing: run scripts/install-deps";
  ToolDir dir;
  dir.init();
  fs::path script = dir.data() / "cards.py", made = dir.data() / "made.vcf";
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before Python starts. In the raw string \n reaches Python as an escape, and newline=''
  // keeps Python from changing the line ends of the cards.
  std::ofstream(script) << R"(import sys, vobject
c = vobject.vCard()
c.add('n').value = vobject.vcard.Name(family='Lindqvist', given='Åsa')
c.add('fn').value = 'Åsa Lindqvist'
c.add('org').value = ['Nordic Tools']
t = c.add('tel'); t.value = '+46 8 123'; t.type_param = 'WORK'
f = c.add('tel'); f.value = '+46 8 124'; f.type_param = 'FAX'
c.add('email').value = 'asa@nordic.example'
a = c.add('adr'); a.value = vobject.vcard.Address(street='Storgatan 1', city='Stockholm', code='111 22', country='Sweden')
c.add('note').value = 'Prefers mornings\nSpeaks French'
open(sys.argv[1], 'w', newline='').write(c.serialize())
)";
  ASSERT_EQ(std::system((python + " " + script.string() + " " + made.string()).c_str()), 0);
  ok(dir, {"import", "ADDRESS", "--vcard"}, test::readFile(made));
  std::string csv = ok(dir, {"export", "ADDRESS"}).out;
  // The number marked WORK goes to ADD:PHONE and the one marked FAX to ADD:FAX; ADD:PHONE2 stays
  // empty. The note is the whole memo, as each of the other properties found a field.
  EXPECT_NE(csv.find("Åsa,Lindqvist,Nordic Tools,+46 8 123,,,+46 8 124,asa@nordic.example,"
                     "Storgatan 1,,Stockholm,,Sweden,111 22,,\"Prefers mornings\nSpeaks French\""),
            std::string::npos)
      << csv;

  // Adds three records to the one imported above, which makes the four cards that the script must
  // count.
  ok(dir, {"import", "ADDRESS"}, kAddressCsv);
  fs::path ours = dir.data() / "ours.vcf", check = dir.data() / "check.py";
  std::ofstream(ours, std::ios::binary) << ok(dir, {"export", "ADDRESS", "--vcard"}).out;
  // The numbers are looked up by their sorted, lower-case types, so neither the order nor the case
  // of the types matters. Only the first nine characters of the UID are compared, since the rest
  // differs between installations. Extension and comment have no standard property and are
  // expected in X- properties, whose dashes vobject turns into underscores. The script prints the
  // count of cards only if every pair agreed.
  std::ofstream(check) << R"(import sys, vobject
cards = list(vobject.readComponents(open(sys.argv[1], newline='').read()))
c = [k for k in cards if k.n.value.family == 'Adams'][0]
tels = {tuple(sorted(p.lower() for p in t.params.get('TYPE', []))): t.value for t in c.contents['tel']}
got = [c.version.value, c.fn.value, c.n.value.given, c.org.value[0], tels[('voice', 'work')],
       tels[('home',)], tels[('fax',)], c.email.value, c.adr.value.street, c.adr.value.extended,
       c.adr.value.city, c.adr.value.region, c.adr.value.code, c.adr.value.country,
       c.x_quarvin_ext.value, c.x_quarvin_comment.value, c.note.value, c.uid.value[:9]]
want = ['4.0', 'Ann Adams', 'Ann', 'Acme; Inc', '555-0101', '555-0199', '555-0102',
        'ann@acme.example', '1 Main St', 'Suite 4', 'Springfield', 'IL', '62701', 'USA', '12',
        'likes, commas', 'first line\nlast line \\\\ done', 'urn:uuid:']
for g, w in zip(got, want):
    if g != w: print('got %r, want %r' % (g, w)); sys.exit(1)
print(len(cards))
)";
  // Error output goes into the same file, so a Python traceback appears in the failure message
  // too.
  std::string cmd = python + " " + check.string() + " " + ours.string() + " > " +
                    (dir.data() / "result").string() + " 2>&1";
  int rc = std::system(cmd.c_str());
  std::string result = test::readFile(dir.data() / "result");
  EXPECT_EQ(rc, 0) << result;
  EXPECT_EQ(result, "4\n");
}

// abook's records, section by section: "[0]" -> field -> value.
using AbookBook = std::map<std::string, std::map<std::string, std::string>>;

// Reads a book into nested maps, which makes the order of fields within a record irrelevant. The
// section names stay as keys, so two books are equal only if their records also have the same
// numbers.
AbookBook readAbook(const fs::path& file) {
  AbookBook book;
  std::ifstream in(file);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.starts_with("[")) section = line;
    auto eq = line.find('=');
    // Skips what comes before the first section and the [format] section, which describes the file
    // and not a person. The split is at the first "=", so a value that contains one stays whole.
    if (section.starts_with("[") && section != "[format]" && eq != std::string::npos)
      book[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return book;
}

// Debian's abook, a terminal address book: its own vCard export (no
// VERSION, bare types, numbered parameters, one-word names as "N:Cher;Cher")
// into ADDRESS, and our export back into abook, which then holds every
// field it had.
TEST(ToolVcard, AbookCardsComeBackIntoAbookWhole) {
  ASSERT_EQ(std::system("command -v abook > /dev/null"), 0)
      << "abook is missing: run scripts/install-deps";
  ToolDir dir;
  dir.init();
  const fs::path book = dir.data() / "book.abook", theirs = dir.data() / "abook.vcf",
                 ours = dir.data() / "ours.vcf", back = dir.data() / "back.abook";
  // Each record strains something else. The first has letters outside the code page, a second
  // e-mail address and a work number of 15 characters; the second has a name of one word and fills
  // many fields; the third has "Anna Maria van", 14 characters, for a first name field of 10.
  std::ofstream(book) << "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n"
                         "[0]\nname=Bjørn Sørensen\nemail=bjorn@example.dk,b2@example.dk\n"
                         "address=Nørregade 12\ncity=København\nzip=1165\ncountry=Denmark\n"
                         "phone=+45 3312 3456\nworkphone=+41 22 555 0102\nmobile=+45 2011 2233\n"
                         "notes=Met at the fair\n\n"
                         "[1]\nname=Cher\nemail=cher@example.com\naddress=1 Sunset Blvd\n"
                         "address2=Suite 9\ncity=Los Angeles\nstate=CA\nzip=90028\ncountry=USA\n"
                         "phone=555 0100\nworkphone=555 0101\nfax=555 0102\nmobile=555 0103\n"
                         "nick=Cherilyn\nurl=https://cher.example\nanniversary=1946-05-20\n"
                         "notes=Call before noon\n\n"
                         "[2]\nname=Anna Maria van Dyke\nemail=anna@dyke.example\n";
  // Returns nothing because ASSERT_EQ needs a void function. A failure leaves only the lambda: the
  // test body goes on, and the command is in the report.
  auto abook = [&](const char* from, const fs::path& in, const char* to, const fs::path& out) {
    std::string cmd = std::string("abook --convert --informat ") + from + " --infile " +
                      in.string() + " --outformat " + to + " --outfile " + out.string() +
                      " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  };
  abook("abook", book, "vcard", theirs);
  // Confirms that these cards really test reading without a VERSION line.
  ASSERT_EQ(test::readFile(theirs).find("VERSION"), std::string::npos) << "abook writes none";

  // Here the import gets the path of the cards as its last argument.
  ToolRun in = ok(dir, {"import", "ADDRESS", "--vcard", theirs.string()});
  for (const char* listed :
       {"card 1 (line 3): N \"Sørensen\" is spelt \"Sorensen\" in ADD:LAST",
        "N keeps its spelling; in the memo as \"Name\"",
        "TEL \"+41 22 555 0102\" is longer than the 12 characters of ADD:PHONE; in the memo as "
        "\"Work phone\"",
        "EMAIL has no field; in the memo as \"E-mail\"",
        "NICKNAME has no field; in the memo as \"Nickname\"",
        "N \"Anna Maria van\" is longer than the 10 characters of ADD:FIRST; in the memo as "
        "\"Name\"",
        "3 cards added, 0 updated, 0 unchanged"})
    EXPECT_NE(in.out.find(listed), std::string::npos) << listed << "\n" << in.out;
  std::string csv = ok(dir, {"export", "ADDRESS"}).out;
  // +45 3312 3456 has 13 characters and still fits ADD:PHONE2, while the longer work number goes
  // to the memo and leaves ADD:PHONE empty. Cher's anniversary arrives as a birthday, so abook's
  // card must carry it as BDAY. Dyke's first name stays empty, with the whole name in the memo.
  for (const char* row :
       {"Bjorn,Sorensen,,,,+45 3312 3456,,bjorn@example.dk,Norregade 12,,Kobenhavn,,Denmark,1165,,"
        "\"Met at the fair\nName: S\\u00F8rensen;Bj\\u00F8rn\nWork phone: +41 22 555 0102\n"
        "Mobile: +45 2011 2233\nE-mail: b2@example.dk\n"
        "Address: ;;N\\u00F8rregade 12;K\\u00F8benhavn;;1165;Denmark\"",
        ",Cher,,555 0101,,555 0100,555 0102,cher@example.com,1 Sunset Blvd,Suite 9,Los Angeles,CA,"
        "USA,90028,,\"Call before noon\nMobile: 555 0103\nNickname: Cherilyn\n"
        "Birthday: 1946-05-20\nWeb: https://cher.example\"",
        ",Dyke,,,,,,anna@dyke.example,,,,,,,,Name: Dyke;Anna Maria van"})
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << csv;

  ok(dir, {"export", "ADDRESS", "--vcard", "-o", ours.string()});
  abook("vcard", ours, "abook", back);
  // The comparison covers the respelt letters, the long number and the second address, none of
  // which the fields could hold: they can only have come back through the memo.
  EXPECT_EQ(readAbook(back), readAbook(book));
  ToolRun again = ok(dir, {"import", "ADDRESS", "--vcard", ours.string()});
  EXPECT_NE(again.out.find("0 cards added, 0 updated, 3 unchanged"), std::string::npos)
      << again.out;
}

// python3-vobject writes the properties that have no field; each lands in
// the memo and comes back out as itself.
TEST(ToolVcard, VobjectPropertiesWithoutAFieldSurviveInTheMemo) {
  ToolDir dir;
  dir.init();
  fs::path script = dir.data() / "cards.py", made = dir.data() / "made.vcf",
           ours = dir.data() / "ours.vcf", check = dir.data() / "check.py";
  // Writes two cards to one file. Mette's has a company with a department, three numbers and two
  // addresses; Ole's has the properties for which ADDRESS has no field.
  std::ofstream(script) << R"(import sys, vobject
c = vobject.vCard()
c.add('n').value = vobject.vcard.Name(family='Østergaard', given='Mette')
c.add('fn').value = 'Mette Østergaard'
c.add('org').value = ['Fjord A/S', 'Sales']
for kind, number in [('WORK', '+45 70 12 34 56'), ('CELL', '+45 20 30 40 50'), ('PAGER', '1234')]:
    t = c.add('tel'); t.value = number; t.type_param = kind
for mail in ['mette@fjord.example', 'm.o@home.example']:
    c.add('email').value = mail
c.add('url').value = 'https://fjord.example'
c.add('bday').value = '1980-02-29'
d = vobject.vCard()
d.add('n').value = vobject.vcard.Name(family='Berg', given='Ole')
d.add('fn').value = 'Ole Berg'
d.add('nickname').value = 'Olé'
d.add('title').value = 'Head of Sales'
d.add('role').value = 'Buyer'
d.add('anniversary').value = '2010-06-12'
open(sys.argv[1], 'w', newline='').write(c.serialize() + d.serialize())
)";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script.string() + " " + made.string()).c_str()), 0)
      << "python3-vobject is missing: run scripts/install-deps";
  ToolRun in = ok(dir, {"import", "ADDRESS", "--vcard", made.string()});
  EXPECT_NE(in.out.find("ORG holds \"Sales\", which has no field; in the memo as \"Organisation\""),
            std::string::npos)
      << in.out;
  // The company field takes the first part of ORG, and the memo keeps the entire value, so that
  // Sales can be written back in its place. The first e-mail address has a field, the second goes
  // to the memo.
  EXPECT_EQ(firstRow(dir, "ADDRESS"),
            "Mette,Ostergaard,Fjord A/S,,,,,mette@fjord.example,,,,,,,,\"Name: \\u00D8stergaard;"
            "Mette;;;\nOrganisation: Fjord A/S;Sales\nWork phone: +45 70 12 34 56\n"
            "Mobile: +45 20 30 40 50\nPager: 1234\nE-mail: m.o@home.example\n"
            "Birthday: 1980-02-29\nWeb: https://fjord.example\"");
  std::string csv = ok(dir, {"export", "ADDRESS"}).out;
  EXPECT_NE(csv.find("Ole,Berg,,,,,,,,,,,,,,\"Anniversary: 2010-06-12\nNickname: Olé\nRole: Buyer\n"
                     "Title: Head of Sales\""),
            std::string::npos)
      << csv;
  ok(dir, {"export", "ADDRESS", "--vcard", "-o", ours.string()});
  // Unpacking into c and d fails unless there are exactly two cards. Numbers and addresses are
  // sorted before they are compared, so their order in the export is free, but each number must
  // still have its own type.
  std::ofstream(check) << R"(import sys, vobject
c, d = list(vobject.readComponents(open(sys.argv[1], newline='').read()))
tels = sorted((t.value, sorted(p.lower() for p in t.params.get('TYPE', []))) for t in c.contents['tel'])
got = [c.n.value.family, c.fn.value, c.org.value, tels, sorted(e.value for e in c.contents['email']),
       c.url.value, c.bday.value, d.nickname.value, d.title.value, d.role.value,
       d.anniversary.value]
want = ['Østergaard', 'Mette Østergaard', ['Fjord A/S', 'Sales'],
        [('+45 20 30 40 50', ['cell']), ('+45 70 12 34 56', ['work']), ('1234', ['pager'])],
        ['m.o@home.example', 'mette@fjord.example'], 'https://fjord.example', '1980-02-29', 'Olé',
        'Head of Sales', 'Buyer', '2010-06-12']
for g, w in zip(got, want):
    if g != w: print('got %r, want %r' % (g, w)); sys.exit(1)
)";
  std::string cmd = "/usr/bin/python3 " + check.string() + " " + ours.string() + " > " +
                    (dir.data() / "result").string() + " 2>&1";
  // The script exits with 1 at the first pair that differs, and the file read here then shows both
  // values.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << test::readFile(dir.data() / "result");
}

}  // namespace
}  // namespace quarv
