// The nine record layouts against the table of the system's data files:
// every field's type, width and offset, every key's components and
// attributes, the memos and the file attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data.h"
#include "data/field_access.h"
#include "data/files.h"

namespace quarv {
namespace {

// One field as the table has it. The width is that of a single element, so a field takes width
// times elements bytes.
struct Field {
  std::string name;
  FieldType type;
  int width, offset, elements = 1;
};
// One key: its fields in the order in which they make up the key, and the sum of their widths as a
// cross-check. ADD:BY_LAST has 12 + 10 + 25 = 47.
struct KeyRow {
  std::string name;
  std::vector<std::string> components;
  bool unique, foldCase, excludeBlank;
  int length;
};
// One data file. The length is that of the record without the memo, which has its own buffer;
// files without a memo have 0 lines of width 0.
struct FileRow {
  std::string name, disk, prefix;
  int length;
  std::string memo;
  int memoLines, memoWidth;
  bool mayCreate;
  OwnerPassword password;
  std::vector<Field> fields;
  std::vector<KeyRow> keys;
};

constexpr auto T = FieldType::Text, B = FieldType::Byte, L = FieldType::Long;

// Written out in full rather than computed from the layouts, so that a slip in a layout cannot
// hide by changing the expected value along with it. The rows stand in the order of dataFiles(),
// as the test compares them by position; a new file needs its row at the same place.
const std::vector<FileRow> kFiles = {
    {"ADDRESS",
     "ADDRESS.DAT",
     "ADD",
     333,
     "ADD:ADDRMEMO",
     8,
     75,
     true,
     OwnerPassword::DataFile,
     {{"ADD:FIRST", T, 10, 0},
      {"ADD:LAST", T, 12, 10},
      {"ADD:COMPANY", T, 25, 22},
      {"ADD:PHONE", T, 12, 47},
      {"ADD:EXT", T, 7, 59},
      {"ADD:PHONE2", T, 30, 66},
      {"ADD:FAX", T, 12, 96},
      {"ADD:EMAIL", T, 40, 108},
      {"ADD:ADDRESS1", T, 30, 148},
      {"ADD:ADDRESS2", T, 30, 178},
      {"ADD:CITY", T, 20, 208},
      {"ADD:STATE", T, 20, 228},
      {"ADD:COUNTRY", T, 20, 248},
      {"ADD:ZIPCODE", T, 10, 268},
      {"ADD:COMMENT", T, 55, 278}},
     {{"ADD:BY_LAST", {"ADD:LAST", "ADD:FIRST", "ADD:COMPANY"}, false, true, true, 47},
      {"ADD:BY_COMPANY", {"ADD:COMPANY", "ADD:LAST", "ADD:FIRST"}, false, true, true, 47}}},
    {"APPTS",
     "APPTS.DAT",
     "APP",
     2166,
     "APP:COMMENTS",
     18,
     70,
     true,
     OwnerPassword::DataFile,
     {{"APP:DATE", L, 4, 0},
      {"APP:APPOINTMENT", T, 40, 4, 54},
      {"APP:AM", B, 1, 2164},
      {"APP:PM", B, 1, 2165}},
     {{"APP:DATE_KEY", {"APP:DATE"}, true, false, false, 4}}},
    {"DIRECT",
     "DIRECT.DAT",
     "DIR",
     81,
     "DIR:MEMO",
     7,
     47,
     true,
     OwnerPassword::DataFile,
     {{"DIR:LASTNAME", T, 12, 0},
      {"DIR:FIRSTNAM", T, 10, 12},
      {"DIR:ORGCODE", T, 14, 22},
      {"DIR:EXT", T, 12, 36},
      {"DIR:ALTEXT", T, 12, 48},
      {"DIR:LOCCODE", T, 14, 60},
      {"DIR:EMPSTAT", T, 6, 74},
      {"DIR:COMMENT", T, 1, 80}},
     {{"DIR:BY_LASTNAME", {"DIR:LASTNAME", "DIR:FIRSTNAM"}, false, true, true, 22},
      {"DIR:BY_ORGCODE", {"DIR:ORGCODE", "DIR:LASTNAME", "DIR:FIRSTNAM"}, false, true, true, 36},
      {"DIR:BY_EXT", {"DIR:EXT", "DIR:LASTNAME"}, false, true, true, 24},
      {"DIR:BY_LOCCODE", {"DIR:LOCCODE", "DIR:LASTNAME", "DIR:FIRSTNAM"}, false, true, true, 36},
      {"DIR:BY_EMPSTAT", {"DIR:EMPSTAT", "DIR:LASTNAME", "DIR:FIRSTNAM"}, false, true, true, 28}}},
    {"LEVEL",
     "LEVEL.DAT",
     "LEV",
     31,
     "",
     0,
     0,
     true,
     OwnerPassword::None,
     {{"LEV:LEVEL", B, 1, 0}, {"LEV:DESC", T, 30, 1}},
     {{"LEV:LEVELKEY", {"LEV:LEVEL"}, true, false, true, 1}}},
    {"LOG",
     "LOG.DAT",
     "LOG",
     69,
     "",
     0,
     0,
     true,
     OwnerPassword::None,
     {{"LOG:USERID", T, 10, 0},
      {"LOG:ACT", T, 6, 10},
      {"LOG:DENIED", T, 6, 16},
      {"LOG:ACCESSDATE", L, 4, 22},
      {"LOG:ACCESSTIME", L, 4, 26},
      {"LOG:PROGRAMID", T, 8, 30},
      {"LOG:MENUCHOICE", T, 30, 38},
      {"LOG:DENIEDLEVEL", B, 1, 68}},
     {{"LOG:DATEKEY", {"LOG:ACCESSDATE", "LOG:ACCESSTIME", "LOG:USERID"}, false, true, true, 18}}},
    {"MISCNBRS",
     "MISCNBRS.DAT",
     "MIS",
     72,
     "",
     0,
     0,
     true,
     OwnerPassword::DataFile,
     {{"MIS:DESCRIPTION", T, 40, 0}, {"MIS:PHONENBR", T, 12, 40}, {"MIS:COMMENTS", T, 20, 52}},
     {{"MIS:BY_DESC", {"MIS:DESCRIPTION"}, false, true, true, 40}}},
    {"MOS_KEYS",
     "MOS_KEYS.DAT",
     "MOU",
     16,
     "",
     0,
     0,
     true,
     OwnerPassword::None,
     {{"MOU:KEY_NAME", T, 12, 0}, {"MOU:MOKEY_CODE", L, 4, 12}},
     {{"MOU:MOKEY_KEY", {"MOU:KEY_NAME"}, true, true, true, 12},
      {"MOU:MONUM_KEY", {"MOU:MOKEY_CODE"}, true, false, true, 4}}},
    {"REFERENC",
     "REFERENC.DAT",
     "REF",
     48,
     "REF:COMMENTS",
     15,
     75,
     true,
     OwnerPassword::DataFile,
     {{"REF:DESCRIPTION", T, 40, 0}, {"REF:DATE", T, 8, 40}},
     {{"REF:BY_DESCRIPT", {"REF:DESCRIPTION"}, false, true, true, 40}}},
    // The 101 bytes of the user layout, then the password hash that takes
    // the place of the password.
    {"USER",
     "USER.DAT",
     "USR",
     229,
     "",
     0,
     0,
     false,
     OwnerPassword::UserFile,
     {{"USR:USERID", T, 10, 0},
      {"USR:PASSWORD", T, 10, 10},
      {"USR:LEVEL", B, 1, 20},
      {"USR:INFO1", T, 25, 21},
      {"USR:INFO2", T, 25, 46},
      {"USR:INFO3", T, 30, 71},
      {"USR:PWHASH", T, 128, 101}},
     {{"USR:BY_USERID", {"USR:USERID"}, true, true, true, 10}}},
};

TEST(Layouts, AreTheNineFilesOfTheTable) {
  auto files = dataFiles();
  // Has to stop the test when it fails, because the loop uses one index for both lists.
  ASSERT_EQ(files.size(), kFiles.size());
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    const FileRow& want = kFiles[i];
    const FileLayout& got = files[i].layout();
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.diskName, want.disk);
    EXPECT_EQ(got.prefix, want.prefix);
    EXPECT_EQ(got.recordLength, want.length);
    EXPECT_EQ(got.memoName, want.memo);
    EXPECT_EQ(got.memoLines, want.memoLines);
    EXPECT_EQ(got.memoWidth, want.memoWidth);
    EXPECT_EQ(got.mayCreate, want.mayCreate);
    EXPECT_EQ(got.password, want.password);
    // Looking a file up by name has to give the very object in the list and not a copy: record
    // buffers are reached through it.
    EXPECT_EQ(findDataFile(want.name), &files[i]);
    // A memo buffer exists exactly for the files whose row names a memo.
    EXPECT_EQ(files[i].memo != nullptr, !want.memo.empty());

    ASSERT_EQ(got.fields.size(), want.fields.size());
    // The offset at which the next field has to begin. For APPTS it goes from 0 to 4, then by 54 *
    // 40 to 2164, 2165 and at last 2166, the record length.
    int next = 0;
    for (std::size_t f = 0; f < want.fields.size(); ++f) {
      const Field& w = want.fields[f];
      const FieldDef& g = got.fields[f];
      EXPECT_EQ(g.name, w.name);
      EXPECT_EQ(g.type, w.type) << w.name;
      EXPECT_EQ(g.width, w.width) << w.name;
      EXPECT_EQ(g.offset, w.offset) << w.name;
      EXPECT_EQ(g.elements, w.elements) << w.name;
      // Checked apart from the table's own offset, so a table and a layout that share the same
      // mistake still fail.
      EXPECT_EQ(g.offset, next) << w.name << " leaves a gap or overlaps";
      next = g.offset + g.width * g.elements;
    }
    // Bytes left at the end would belong to no field, and nothing could read or write them by
    // name.
    EXPECT_EQ(next, want.length) << "the fields do not fill the record";

    ASSERT_EQ(got.keys.size(), want.keys.size());
    for (std::size_t k = 0; k < want.keys.size(); ++k) {
      const KeyRow& w = want.keys[k];
      const KeyDef& g = got.keys[k];
      EXPECT_EQ(g.name, w.name);
      std::vector<std::string> names;
      int length = 0;
      // A key names its components by their index in the layout's fields. Inserting a field
      // therefore shifts the ones behind it, and the names gathered here show whether the keys
      // were adjusted.
      for (int c : g.components) {
        names.emplace_back(got.fields[c].name);
        length += got.fields[c].width * got.fields[c].elements;
      }
      EXPECT_EQ(names, w.components) << w.name;
      EXPECT_EQ(length, w.length) << w.name;
      EXPECT_EQ(g.unique, w.unique) << w.name;
      EXPECT_EQ(g.foldCase, w.foldCase) << w.name;
      EXPECT_EQ(g.excludeBlank, w.excludeBlank) << w.name;
    }
  }
}

TEST(Layouts, BufferMembersLieWhereTheTableSays) {
  // One field of each buffer written through its member and read back
  // through the layout table.
  DIR.LASTNAME = "Nguyen";
  // One character wide and the last byte of the record, at offset 80, so a member that lies one
  // byte off shows here.
  DIR.COMMENT = "*";
  DIR.MEMO = "memo";
  APP.DATE = 81234;
  // The member's array counts from 0 and the column names from 1, so this is APP:APPOINTMENT[54]
  // below.
  APP.APPOINTMENT[53] = "last slot";
  APP.PM = 7;
  USR.LEVEL = 4;
  USR.INFO3 = "info";
  // Negative, to show that the sign survives the way through the record.
  LOG.ACCESSTIME = -5;
  MOU.MOKEY_CODE = 3073;
  struct Case {
    std::string file, column, value;
  };
  const Case cases[] = {
      {"DIRECT", "DIR:LASTNAME", "Nguyen"},
      {"DIRECT", "DIR:COMMENT", "*"},
      {"DIRECT", "DIR:MEMO", "memo"},
      {"APPTS", "APP:DATE", "81234"},
      {"APPTS", "APP:APPOINTMENT[54]", "last slot"},
      {"APPTS", "APP:PM", "7"},
      {"USER", "USR:LEVEL", "4"},
      {"USER", "USR:INFO3", "info"},
      {"LOG", "LOG:ACCESSTIME", "-5"},
      {"MOS_KEYS", "MOU:MOKEY_CODE", "3073"},
  };
  // The buffers and the file objects share their memory: what was set through a member is read
  // here from f->record or f->memo, with no file opened. The text comes back without the blanks
  // that pad it in the record.
  for (const Case& c : cases) {
    DataFile* f = findDataFile(c.file);
    auto col = findColumn(f->layout(), c.column);
    ASSERT_TRUE(col) << c.column;
    EXPECT_EQ(readColumn(f->layout(), f->record, f->memo, *col), c.value) << c.column;
  }
}

// A Key is a file and a position in that file's list of keys. The positions are set apart from the
// layout, so a key added or moved in one place but not in the other would sort by the wrong
// fields; comparing the names brings that out.
TEST(Layouts, KeysOfTheFileObjectsNameTheirLayoutKeys) {
  struct Case {
    Key key;
    RecordFile* file;
    std::string name;
  };
  // All fifteen keys of the nine files. The log's object is called LOGFILE, while its keys keep
  // the prefix LOG.
  const Case cases[] = {
      {DIRECT.BY_LASTNAME, &DIRECT, "DIR:BY_LASTNAME"},
      {DIRECT.BY_ORGCODE, &DIRECT, "DIR:BY_ORGCODE"},
      {DIRECT.BY_EXT, &DIRECT, "DIR:BY_EXT"},
      {DIRECT.BY_LOCCODE, &DIRECT, "DIR:BY_LOCCODE"},
      {DIRECT.BY_EMPSTAT, &DIRECT, "DIR:BY_EMPSTAT"},
      {MISCNBRS.BY_DESC, &MISCNBRS, "MIS:BY_DESC"},
      {REFERENC.BY_DESCRIPT, &REFERENC, "REF:BY_DESCRIPT"},
      {ADDRESS.BY_LAST, &ADDRESS, "ADD:BY_LAST"},
      {ADDRESS.BY_COMPANY, &ADDRESS, "ADD:BY_COMPANY"},
      {APPTS.DATE_KEY, &APPTS, "APP:DATE_KEY"},
      {USER.BY_USERID, &USER, "USR:BY_USERID"},
      {LOGFILE.DATEKEY, &LOGFILE, "LOG:DATEKEY"},
      {LEVEL.LEVELKEY, &LEVEL, "LEV:LEVELKEY"},
      {MOS_KEYS.MOKEY_KEY, &MOS_KEYS, "MOU:MOKEY_KEY"},
      {MOS_KEYS.MONUM_KEY, &MOS_KEYS, "MOU:MONUM_KEY"},
  };
  for (const Case& c : cases) {
    // The file is compared first, as the position means something only within its own file's list.
    EXPECT_EQ(c.key.file, c.file) << c.name;
    EXPECT_EQ(c.file->layout().keys[c.key.index].name, c.name);
  }
}

TEST(Globals, StartWithTheirInitialValues) {
  // An object of its own, so that values set by other tests cannot show here.
  Globals g;
  EXPECT_TRUE(g.USERID.blank());
  // A blank text still has its full size: the length is fixed by the type and does not follow the
  // content.
  EXPECT_EQ(g.USERID.size(), 10u);
  EXPECT_EQ(g.MENUCHOICE.size(), 30u);
  EXPECT_EQ(g.LOGACT.size(), 6u);
  EXPECT_EQ(g.MESSAGE.size(), 30u);
  EXPECT_EQ(g.DEVICE.size(), 40u);
  EXPECT_EQ(g.THISPROGRAM, "direct");
  EXPECT_TRUE(g.PROGRAMID.blank());
  // Both lists are in the same order, and a failure prints the index: 2 would be LVL_FORM, which
  // has to be 8.
  const int levels[] = {g.LVL_BROWSE, g.LVL_SPARE,  g.LVL_FORM,  g.LVL_REPORT,
                        g.LVL_ADD,    g.LVL_CHANGE, g.LVL_DELETE};
  const int expected[] = {9, 9, 8, 7, 6, 6, 6};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(levels[i], expected[i]) << i;
  EXPECT_EQ(g.CHECKLEVELS, 1);
  EXPECT_EQ(g.LOGACCESS, 1);
  EXPECT_EQ(g.MOUSESENS1, 64);
  EXPECT_EQ(g.MOUSESENS2, 64);
  EXPECT_EQ(g.MOUSEKEY1, 0x1C0D);
  EXPECT_EQ(g.MOUSEKEY2, 0x1C0A);
  EXPECT_EQ(g.MOUSEKEY3, 0x011B);
  EXPECT_EQ(g.ACTION, 0);
}

}  // namespace
}  // namespace quarv
