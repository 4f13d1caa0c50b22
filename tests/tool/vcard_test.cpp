// export --vcard and import --vcard through the real quarvadm: round
// trips, the forms address books write, cards a real vCard library wrote
// and reads back, and bad input that writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Ann's row fills all sixteen fields and holds what needs quoting or escaping in CSV or vCard: a
// semicolon, a comma, a line break and two backslashes. Bob has a first name alone, so the
// remaining fields are empty, and Zoë's row puts non-ASCII letters in three fields. The
// python3-vobject test counts on these three records and on Ann's exact values.
const char* kAddressCsv =
    "ADD:FIRST,ADD:LAST,ADD:COMPANY,ADD:PHONE,ADD:EXT,ADD:PHONE2,ADD:FAX,ADD:EMAIL,ADD:ADDRESS1,"
    "ADD:ADDRESS2,ADD:CITY,ADD:STATE,ADD:COUNTRY,ADD:ZIPCODE,ADD:COMMENT,ADD:ADDRMEMO\n"
    "Ann,Adams,\"Acme; Inc\",555-0101,12,555-0199,555-0102,ann@acme.example,1 Main St,Suite 4,"
    "Springfield,IL,USA,62701,\"likes, commas\",\"first line\nlast line \\\\ done\"\n"
    "Bob,,,,,,,,,,,,,,,\n"
    "Zoë,Öberg,Café Noir,,,,,,,,,,,,,\n";

// Two records, so that one can change while the other stays as it is. The extension 3012 must
// occur once in this text, because the UID update test later searches the whole export for it.
const char* kDirectCsv =
    "DIR:LASTNAME,DIR:FIRSTNAM,DIR:ORGCODE,DIR:EXT,DIR:ALTEXT,DIR:LOCCODE,DIR:EMPSTAT,DIR:COMMENT,"
    "DIR:MEMO\n"
    "Smith,Charles,LEGAL,3012,555-7000,BLDG 2,FULL,*,\"Keys to room 4\nPager 17\"\n"
    "Young,Yves,PAYROLL,4001,,,PART,,\n";

// Cuts whole UID lines so that exports from different directories can be compared. The pattern
// stops at the carriage return, so it relies on CRLF line ends and leaves the neighbouring lines
// alone.
std::string withoutUids(const std::string& cards) {
  return std::regex_replace(cards, std::regex("UID:[^\r]*\r\n"), "");
}

// Gives the UID values in card order, which lets two exports be compared index by index.
std::vector<std::string> uids(const std::string& cards) {
  std::vector<std::string> out;
  // The expression needs a name of its own: the iterators keep a pointer to it, so a temporary
  // would dangle.
  std::regex uid("UID:([^\r]*)\r\n");
  for (auto it = std::sregex_iterator(cards.begin(), cards.end(), uid);
       it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

// Runs the tool and expects exit code 0. The check is not fatal and the run is returned either
// way, so callers can chain .out, and a failed command shows its error text before the later
// checks fail too.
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
  for (FileCase fc : {FileCase{"ADDRESS", kAddressCsv}, FileCase{"DIRECT", kDirectCsv}}) {
    // Failures inside ok() are reported at its own line, so the trace is what tells which of the
    // two files was being tested.
    SCOPED_TRACE(fc.file);
    ToolDir a;
    a.init();
    ok(a, {"import", fc.file}, fc.csv);
    std::string cards = ok(a, {"export", fc.file, "--vcard"}).out;
    EXPECT_EQ(ok(a, {"export", fc.file, "--vcard"}).out, cards) << "UIDs are stable";

    // Into an empty directory: the same cards apart from their UIDs.
    ToolDir b;
    b.init();
    ok(b, {"import", fc.file, "--vcard"}, cards);
    std::string again = ok(b, {"export", fc.file, "--vcard"}).out;
    EXPECT_EQ(withoutUids(again), withoutUids(cards));
    std::vector<std::string> first = uids(cards), second = uids(again);
    // Fatal, because the loop below indexes both lists with the length of the first.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
      EXPECT_NE(first[i], second[i]) << "another installation gives other UIDs";
    // Comparing the CSV as well catches a field that both vCard exports drop in the same way.
    EXPECT_EQ(ok(b, {"export", fc.file}).out, ok(a, {"export", fc.file}).out);

    // Into the same directory: nothing added, nothing changed.
    std::string before = ok(a, {"export", fc.file}).out;
    // The cards carry the UIDs of a's own records, so the import must match them to those records
    // instead of adding duplicates.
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
  std::string changed =
      std::regex_replace(cards, std::regex("TEL;TYPE=work,voice:3012"), "TEL;TYPE=work,voice:3999");
  // If the pattern matched nothing, the text would come back unchanged and the update below would
  // test nothing, so the test stops here.
  ASSERT_NE(changed, cards);
  ToolRun r = ok(dir, {"import", "DIRECT", "--vcard"}, changed);
  // Smith's card differs from his record and counts as updated; Young's is the same and counts as
  // unchanged.
  EXPECT_NE(r.out.find("0 cards added, 1 updated, 1 unchanged"), std::string::npos) << r.out;
  std::string csv = ok(dir, {"export", "DIRECT"}).out;
  EXPECT_NE(csv.find("Smith,Charles,LEGAL,3999"), std::string::npos) << csv;
  // The old extension must be gone from the whole export, which shows that the record was replaced
  // and not kept beside a new one.
  EXPECT_EQ(csv.find("3012"), std::string::npos) << csv;
}

// Cards as address books and phones write them, and the CSV row they give.
TEST(ToolVcard, ReadsTheFormsThatAddressBooksWrite) {
  struct Case {
    const char* name;
    std::string cards;
    std::string row;  // the ADDRESS record as exported CSV, without its header
    // Text expected in the import's output about what found no field; empty means that it is not
    // checked.
    std::string notes;
  };
  // In the first case the work number takes ADD:PHONE although the cell number comes first, the
  // folded e-mail is joined without its leading space, and the line break in the street splits it
  // over ADD:ADDRESS1 and ADD:ADDRESS2. In the second, work and home fill both phone fields, so
  // the cell number is left over and reported; the = at the line end joins "J" to "ürgen". In the
  // third, the last word of FN becomes the last name and the rest the first name.
  const std::vector<Case> cases = {
      {"3.0, folded, escaped, grouped, types in repeated parameters",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\nORG:Doe \\, Sons\r\n"
       "item1.TEL;TYPE=CELL:555-0001\r\nTEL;TYPE=WORK;TYPE=VOICE:555-0002\r\n"
       "TEL;TYPE=WORK,FAX:555-0003\r\nEMAIL;TYPE=INTERNET:jane@doe.exa\r\n mple\r\n"
       "ADR;TYPE=HOME:;;12 Elm\\nRear;Oslo;;0150;Norway\r\nNOTE:one\\ntwo\r\n"
       "BDAY:1990-01-01\r\nEND:VCARD\r\n",
       "Jane,Doe,\"Doe , Sons\",555-0002,,555-0001,555-0003,jane@doe.example,12 Elm,Rear,"
       "Oslo,,Norway,0150,,\"one\ntwo\"",
       "BDAY has no field"},
      {"2.1 with quoted-printable and bare types, LF line ends",
       "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\n"
       "=C3=BCrgen\nTEL;WORK;VOICE:0711 1\nTEL;HOME:0711 2\nTEL;CELL:0170 3\nEND:VCARD\n",
       "Jürgen,Müller,,0711 1,,0711 2,,,,,,,,,,", "TEL has no field"},
      {"4.0 without N: the name from FN",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Mary Ann Lee\r\nKIND:individual\r\nEND:VCARD\r\n",
       "Mary Ann,Lee,,,,,,,,,,,,,,", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolDir dir;
    dir.init();
    ToolRun r = ok(dir, {"import", "ADDRESS", "--vcard"}, c.cards);
    if (!c.notes.empty()) EXPECT_NE(r.out.find(c.notes), std::string::npos) << r.out;
    std::string csv = ok(dir, {"export", "ADDRESS"}).out;
    // Drops the header, then compares all that remains, so a second record would fail the test as
    // well.
    std::string row = csv.substr(csv.find("\r\n") + 2);
    EXPECT_EQ(row, c.row + "\r\n");
  }
}

TEST(ToolVcard, BadInputNamesTheCardAndWritesNothing) {
  const std::string good = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Good;Guy;;;\r\nEND:VCARD\r\n";
  // One character more than the 12 that ADD:LAST holds.
  const std::string longName(13, 'L');
  struct Case {
    const char* name;
    std::string cards;
    std::string message;
  };
  // Good cards come first in each case, so the message must count cards and lines across the whole
  // input. The \xff literal is split before the "d", since a hex escape would otherwise take that
  // letter as another digit.
  const std::vector<Case> cases = {
      {"no END", good + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Lost;;;;\r\n",
       "card 2 (line 5): the card has no END"},
      {"unknown version", good + "BEGIN:VCARD\r\nVERSION:5.0\r\nN:X;;;;\r\nEND:VCARD\r\n",
       "card 2 (line 6): VERSION 5.0 is not known"},
      {"invalid UTF-8",
       good + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:B\xff"
              "d;;;;\r\nEND:VCARD\r\n",
       "card 2 (line 7): N is not valid UTF-8"},
      {"a name too long",
       good + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:" + longName + ";;;;\r\nEND:VCARD\r\n",
       "card 2 (line 7): N is longer than the 12 characters of ADD:LAST"},
      {"a character the program lacks",
       good + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Ōta;;;;\r\nEND:VCARD\r\n",
       "card 2 (line 7): N holds"},
      {"the last card broken",
       good + good + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:X;;;;\r\nEND:VCARX\r\n", "card 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolDir dir;
    dir.init();
    // Calls run() directly because ok() would report the expected failure as an error.
    ToolRun r = dir.run({"import", "ADDRESS", "--vcard"}, c.cards);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.oneLineError()) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
    // The good card before the broken one must not reach the disk either: the data file is not
    // even created.
    EXPECT_FALSE(fs::exists(dir.data() / "ADDRESS.DAT"));
  }
}

TEST(ToolVcard, TruncateCutsAndListsEachCut) {
  ToolDir dir;
  dir.init();
  // The last name has 16 letters. With --truncate the import succeeds and keeps the first 12,
  // "Abcdefghijkl", where the same excess without the option is refused.
  ToolRun r = ok(dir, {"import", "ADDRESS", "--vcard", "--truncate"},
                 "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Abcdefghijklmnop;Q;;;\r\nEND:VCARD\r\n");
  EXPECT_NE(r.out.find("card 1 (line 3): N cut to 12 characters for ADD:LAST"), std::string::npos)
      << r.out;
  EXPECT_NE(ok(dir, {"export", "ADDRESS"}).out.find("Q,Abcdefghijkl,"), std::string::npos);
}

// Debian's python3-vobject, a vCard library that address books use: what
// it writes is imported, what we write it parses, field by field.
TEST(ToolVcard, ARealVcardLibraryReadsOursAndWeReadItsCards) {
  const std::string python = "/usr/bin/python3";
  // A missing library fails the test instead of skipping it.
  ASSERT_EQ(std::system((python + " -c 'import vobject' 2>/dev/null").c_str()), 0)
      << "python3-vobject is missing: run scripts/install-deps";
  ToolDir dir;
  dir.init();
  fs::path script = dir.data() / "cards.py", made = dir.data() / "made.vcf";
  // The stream is a temporary, closed at the end of the statement, so the script is complete on
  // disk before Python starts. The raw string passes \n on as Python's own escape.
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
  EXPECT_NE(csv.find("Åsa,Lindqvist,Nordic Tools,+46 8 123,,,+46 8 124,asa@nordic.example,"
                     "Storgatan 1,,Stockholm,,Sweden,111 22,,\"Prefers mornings\nSpeaks French\""),
            std::string::npos)
      << csv;

  // Goes into the directory that already holds Lindqvist, so the export below has 1 + 3 = 4 cards,
  // the count checked at the end.
  ok(dir, {"import", "ADDRESS"}, kAddressCsv);
  fs::path ours = dir.data() / "ours.vcf", check = dir.data() / "check.py";
  std::ofstream(ours, std::ios::binary) << ok(dir, {"export", "ADDRESS", "--vcard"}).out;
  // Phone numbers are looked up by their sorted, lower-case types, so the order of types in the
  // card does not matter. ADD:PHONE2 is expected with voice alone, and the extension and comment
  // under x_quarvin names.
  std::ofstream(check) << R"(import sys, vobject
cards = list(vobject.readComponents(open(sys.argv[1], newline='').read()))
c = [k for k in cards if k.n.value.family == 'Adams'][0]
tels = {tuple(sorted(p.lower() for p in t.params.get('TYPE', []))): t.value for t in c.contents['tel']}
got = [c.version.value, c.fn.value, c.n.value.given, c.org.value[0], tels[('voice', 'work')],
       tels[('voice',)], tels[('fax', 'work')], c.email.value, c.adr.value.street, c.adr.value.extended,
       c.adr.value.city, c.adr.value.region, c.adr.value.code, c.adr.value.country,
       c.x_quarvin_ext.value, c.x_quarvin_comment.value, c.note.value, c.uid.value[:9]]
want = ['4.0', 'Ann Adams', 'Ann', 'Acme; Inc', '555-0101', '555-0199', '555-0102',
        'ann@acme.example', '1 Main St', 'Suite 4', 'Springfield', 'IL', '62701', 'USA', '12',
        'likes, commas', 'first line\nlast line \\\\ done', 'urn:uuid:']
for g, w in zip(got, want):
    if g != w: print('got %r, want %r' % (g, w)); sys.exit(1)
print(len(cards))
)";
  // Standard error goes into the same file, so a Python traceback appears in the failure message.
  std::string cmd = python + " " + check.string() + " " + ours.string() + " > " +
                    (dir.data() / "result").string() + " 2>&1";
  int rc = std::system(cmd.c_str());
  std::string result = test::readFile(dir.data() / "result");
  EXPECT_EQ(rc, 0) << result;
  // The script prints the count after the field comparison has passed, so this output also shows
  // that the library could split the export into cards.
  EXPECT_EQ(result, "4\n");
}

}  // namespace
}  // namespace quarv
