// The nine layouts byte for byte: each report run to a disk file on the
// fixture, against the texts that golden/make_golden.py writes from the
// layouts.
#include "reports/fixture.h"

namespace quarv::test {
namespace {

// Runs report procedures on the fixture's data and compares the bytes they write with stored
// golden texts. A Case joins a golden name to a report and, where needed, to a source of DIRECT
// records. The parameterised test adds those records, seeds the other files and sets the disk
// destination before it calls the report, since the report reads all of this as it runs. The plain
// tests after it cover appending and runs that a key stops, each with a golden text of its own.
struct Case {
  const char* golden;
  void (*report)();
  std::vector<DirRecord> (*direct)();  // the DIRECT records, none when null
};

// GoogleTest finds this by argument-dependent lookup and shows the golden name for a failing case,
// not the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.golden; }

class Golden : public ReportTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Golden, TheReportOnDiskIsTheGoldenText) {
  const Case& c = GetParam();
  if (c.direct) addAll(c.direct());
  seedOthers();
  toDisk("OUT.TXT");
  c.report();
  EXPECT_EQ(GLO.ACTION, 0);
  std::string expected = golden(c.golden);
  // An empty golden text would equal the output of a report that wrote nothing, so the test ends
  // here before comparing.
  ASSERT_FALSE(expected.empty()) << c.golden;
  EXPECT_EQ(read(path("OUT.TXT")), expected);
  EXPECT_FALSE(fs::exists(path("prn.out")));  // nothing went to the printer
  EXPECT_EQ(term.keysLeft(), 0u);
}

// The golden name is also the suffix of the test's name, so it must be unique in this list.
INSTANTIATE_TEST_SUITE_P(Layouts, Golden,
                         ::testing::Values(Case{"lastname_empty", RPT_LASTNAME, nullptr},
                                           Case{"empstat_empty", RPT_EMPSTAT, nullptr},
                                           Case{"lastname", RPT_LASTNAME, directRecords},
                                           Case{"depart", RPT_DEPART, directRecords},
                                           Case{"phoneno", RPT_PHONENO, directRecords},
                                           Case{"location", RPT_LOCATION, directRecords},
                                           Case{"empstat", RPT_EMPSTAT, directRecords},
                                           Case{"lastname_former", RPT_LASTNAME, formerRecords},
                                           Case{"empstat_former", RPT_EMPSTAT, formerRecords},
                                           Case{"miscnbrs", RPT_MISCNBRS, nullptr},
                                           Case{"refer", RPT_REFER, nullptr},
                                           Case{"addrlast", RPT_ADDRLAST, nullptr},
                                           Case{"addrcomp", RPT_ADDRCOMP, nullptr}),
                         [](const auto& info) { return std::string(info.param.golden); });

// Columns are counted in characters in both encodings: a name of letters
// beyond ASCII keeps the layout of its table.
TEST_F(ReportTest, NamesBeyondAsciiGoOutInTheReportEncoding) {
  addAll(accentedRecords());
  for (auto [encoding, name] :
       {std::pair{Settings::ReportEncoding::Utf8, "lastname_accented_utf8"},
        std::pair{Settings::ReportEncoding::Cp437, "lastname_accented_cp437"}}) {
    Settings s = settings();
    s.reportEncoding = encoding;
    useSettings(s);
    toDisk("OUT.TXT");
    RPT_LASTNAME();
    EXPECT_EQ(read(path("OUT.TXT")), golden(name)) << name;
    fs::remove(path("lpt1.out"));  // a printer gets the same characters
    toPrinter(1);
    RPT_LASTNAME();
    EXPECT_EQ(read(path("lpt1.out")), golden(name)) << name << " printed";
  }
  EXPECT_EQ(term.keysLeft(), 0u);
}

TEST_F(ReportTest, ANameWithAPlusAppendsTheWholeReportAndKeepsItsPlus) {
  seedOthers();
  std::ofstream(path("OLD.TXT"), std::ios::binary) << "previous report\r\n\f\r";
  toDisk("+OLD.TXT");
  RPT_MISCNBRS();
  // The whole file is compared, so the golden text begins with the old content written above, and
  // a run that emptied the file would fail.
  EXPECT_EQ(read(path("OLD.TXT")), golden("miscnbrs_append"));
  EXPECT_EQ(GLO.DEVICE, "+OLD.TXT");
  // Without the plus the file is emptied first.
  toDisk("OLD.TXT");
  RPT_MISCNBRS();
  EXPECT_EQ(read(path("OLD.TXT")), golden("miscnbrs"));
}

TEST_F(ReportTest, CtrlEscAtTheFirstRecordWritesHeaderEndFooterAndBanner) {
  addAll(directRecords());
  toDisk("OUT.TXT");
  // The key is queued with no idle step before it, so the first look for a key finds it.
  term.keys({key::CtrlEsc});
  RPT_LASTNAME();
  EXPECT_EQ(read(path("OUT.TXT")), golden("lastname_stopped"));
  EXPECT_EQ(lastKey(), key::CtrlEsc);
}

TEST_F(ReportTest, AStoppedRunEndsItsGroupAndPrintsNoMore) {
  addAll(directRecords());
  toDisk("OUT.TXT");
  term.idle().idle().keys({key::CtrlEsc});  // while the third record is read
  RPT_EMPSTAT();
  EXPECT_EQ(read(path("OUT.TXT")), golden("empstat_stopped"));
}

TEST_F(ReportTest, F2StopsAsCtrlEscDoesAndTheMemoReportEndsWithItsBanner) {
  seedOthers();
  toDisk("OUT.TXT");
  term.idle().keys({key::F(2)});  // while the second record is read
  RPT_REFER();
  EXPECT_EQ(read(path("OUT.TXT")), golden("refer_stopped"));
}

}  // namespace
}  // namespace quarv::test
