// Small layouts for the record layer's tests, and their temporary folders
// (support/temp_dir.h).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/records/record_file.h"
#include "services/values/error.h"
#include "services/values/fields.h"
#include "support/temp_dir.h"

namespace quarv::test {

// TINY: a name, a code, a signed number, a short and a byte, a memo of two
// lines of 10.
//   OFFSET SIZE FIELD
//        0   10 TIN:NAME
//       10    6 TIN:CODE
//       16    4 TIN:NUM    long
//       20    2 TIN:SHORT  short
//       22    1 TIN:BYTE   byte
// Keys: BY_NAME (NAME; duplicates, folds case, blanks left out),
//       BY_CODE (CODE, NAME; unique, folds case, blanks left out),
//       BY_NUM (NUM; unique, every record has an entry, 0 too).
struct TinyRecord {
  Text<10> NAME;
  Text<6> CODE;
  Long NUM;
  Short SHORT;
  Byte BYTE = 0;
  Text<20> MEMO;
};
static_assert(offsetof(TinyRecord, MEMO) == 23);

inline const FileLayout& tinyLayout() {
  static const FileLayout l{
      .name = "TINY",
      .diskName = "TINY.DAT",
      .prefix = "TIN",
      .recordLength = 23,
      .fields = {{"TIN:NAME", FieldType::Text, 10, 0},
                 {"TIN:CODE", FieldType::Text, 6, 10},
                 {"TIN:NUM", FieldType::Long, 4, 16},
                 {"TIN:SHORT", FieldType::Short, 2, 20},
                 {"TIN:BYTE", FieldType::Byte, 1, 22}},
      .keys = {{"TIN:BY_NAME", {0}, false, true, true},
               {"TIN:BY_CODE", {1, 0}, true, true, true},
               {"TIN:BY_NUM", {2}, true, false, false}},
      .memoName = "TIN:MEMO",
      .memoLines = 2,
      .memoWidth = 10,
  };
  return l;
}

// Shaped like the staff directory: 81 bytes, five keys, a memo of 7 x 47.
struct DirLike {
  Text<12> LASTNAME;
  Text<10> FIRSTNAM;
  Text<14> ORGCODE;
  Text<12> EXT;
  Text<12> ALTEXT;
  Text<14> LOCCODE;
  Text<6> EMPSTAT;
  Text<1> COMMENT;
  Text<329> MEMO;
};
static_assert(offsetof(DirLike, MEMO) == 81);

inline const FileLayout& dirLikeLayout() {
  static const FileLayout l{
      .name = "DIRLIKE",
      .diskName = "DIRLIKE.DAT",
      .prefix = "DLK",
      .recordLength = 81,
      .fields = {{"DLK:LASTNAME", FieldType::Text, 12, 0},
                 {"DLK:FIRSTNAM", FieldType::Text, 10, 12},
                 {"DLK:ORGCODE", FieldType::Text, 14, 22},
                 {"DLK:EXT", FieldType::Text, 12, 36},
                 {"DLK:ALTEXT", FieldType::Text, 12, 48},
                 {"DLK:LOCCODE", FieldType::Text, 14, 60},
                 {"DLK:EMPSTAT", FieldType::Text, 6, 74},
                 {"DLK:COMMENT", FieldType::Text, 1, 80}},
      .keys = {{"DLK:BY_LASTNAME", {0, 1}, false, true},
               {"DLK:BY_ORGCODE", {2, 0, 1}, false, true},
               {"DLK:BY_EXT", {3, 0}, false, true},
               {"DLK:BY_LOCCODE", {5, 0, 1}, false, true},
               {"DLK:BY_EMPSTAT", {6, 0, 1}, false, true}},
      .memoName = "DLK:MEMO",
      .memoLines = 7,
      .memoWidth = 47,
      .password = OwnerPassword::DataFile,
  };
  return l;
}

inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A tiny file with its own buffer.
struct Tiny {
  TinyRecord r;
  RecordFile f{tinyLayout(), &r, r.MEMO.bytes.data()};
  Key byName{&f, 0}, byCode{&f, 1}, byNum{&f, 2};
  explicit Tiny(const std::string& path) { f.setPath(path); }
  void set(std::string_view name, std::string_view code, int num, std::string_view memo = "") {
    f.clearBuffer();
    r.NAME = name;
    r.CODE = code;
    r.NUM = num;
    r.MEMO = memo;
  }
  long add(std::string_view name, std::string_view code, int num, std::string_view memo = "") {
    set(name, code, num, memo);
    f.ADD();
    EXPECT_EQ(ERRORCODE(), 0) << ERROR() << " adding " << name;
    return f.POINTER();
  }
};

}  // namespace quarv::test
