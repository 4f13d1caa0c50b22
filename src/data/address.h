// ADDRESS.DAT: the address book of outside contacts.
//
// Record ADD:RECORD, 333 bytes:
//   OFFSET  SIZE  FIELD         DESCRIPTION
//        0    10  ADD:FIRST     first name
//       10    12  ADD:LAST      last name
//       22    25  ADD:COMPANY   company
//       47    12  ADD:PHONE     telephone
//       59     7  ADD:EXT       extension
//       66    30  ADD:PHONE2    second telephone
//       96    12  ADD:FAX       fax
//      108    40  ADD:EMAIL     e-mail address
//      148    30  ADD:ADDRESS1  street, first line
//      178    30  ADD:ADDRESS2  street, second line
//      208    20  ADD:CITY      city
//      228    20  ADD:STATE     state or region
//      248    20  ADD:COUNTRY   country
//      268    10  ADD:ZIPCODE   postal code
//      278    55  ADD:COMMENT   remark
//
// Memo ADD:ADDRMEMO: 8 lines of 75 characters (600 bytes).
//
// Keys (both: duplicates allowed, case folded, blank entries left out):
//   ADD:BY_LAST     LAST, FIRST, COMPANY  47 bytes
//   ADD:BY_COMPANY  COMPANY, LAST, FIRST  47 bytes
//
// May be created; protected by the data-file password.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/records/record_file.h"
#include "services/values/fields.h"

namespace quarv {

namespace layouts {
extern const FileLayout ADDRESS;
}

struct AddRecord {
  Text<10> FIRST;
  Text<12> LAST;
  Text<25> COMPANY;
  Text<12> PHONE;
  Text<7> EXT;
  Text<30> PHONE2;
  Text<12> FAX;
  Text<40> EMAIL;
  Text<30> ADDRESS1;
  Text<30> ADDRESS2;
  Text<20> CITY;
  Text<20> STATE;
  Text<20> COUNTRY;
  Text<10> ZIPCODE;
  Text<55> COMMENT;
  Text<600> ADDRMEMO;  // the memo

  static constexpr int RECORD_LENGTH = 333;
  std::string_view RECORD() const { return {reinterpret_cast<const char*>(this), RECORD_LENGTH}; }
  bool operator==(const AddRecord&) const = default;
};

static_assert(offsetof(AddRecord, FIRST) == 0);
static_assert(offsetof(AddRecord, LAST) == 10);
static_assert(offsetof(AddRecord, COMPANY) == 22);
static_assert(offsetof(AddRecord, PHONE) == 47);
static_assert(offsetof(AddRecord, EXT) == 59);
static_assert(offsetof(AddRecord, PHONE2) == 66);
static_assert(offsetof(AddRecord, FAX) == 96);
static_assert(offsetof(AddRecord, EMAIL) == 108);
static_assert(offsetof(AddRecord, ADDRESS1) == 148);
static_assert(offsetof(AddRecord, ADDRESS2) == 178);
static_assert(offsetof(AddRecord, CITY) == 208);
static_assert(offsetof(AddRecord, STATE) == 228);
static_assert(offsetof(AddRecord, COUNTRY) == 248);
static_assert(offsetof(AddRecord, ZIPCODE) == 268);
static_assert(offsetof(AddRecord, COMMENT) == 278);
static_assert(offsetof(AddRecord, ADDRMEMO) == AddRecord::RECORD_LENGTH);
static_assert(sizeof(AddRecord) == 333 + 600);

extern AddRecord ADD;

struct AddressFile : RecordFile {
  AddressFile();
  Key BY_LAST{this, 0};
  Key BY_COMPANY{this, 1};
};

extern AddressFile ADDRESS;

}  // namespace quarv
