// A damaged data file: the fuzzed bytes are written as the file, OPENed
// through a small layout and read in record order and in each key's order,
// both ways, then checked and rebuilt. Any error code is an answer; a
// crash, a hang or a sanitizer report is a fault.
//
// With QUARV_FUZZ_MAKE_SEED=PATH set, the target writes a sound file of
// the layout with a few records to PATH and exits: the seed of the corpus.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/records/cipher_key.h"
#include "services/records/record_file.h"
#include "services/values/error.h"

namespace {

namespace fs = std::filesystem;
using quarv::FieldType;

// OFFSET  SIZE  DESCRIPTION
//      0    10  name (text)
//     10     6  code (text)
//     16     4  number (long)
//     20     2  short
//     22     1  byte
// and a memo of 2 lines of 10.
const quarv::FileLayout& layout() {
  static const quarv::FileLayout l{
      .name = "FUZZ",
      .diskName = "FUZZ.DAT",
      .prefix = "FUZ",
      .recordLength = 23,
      .fields = {{"FUZ:NAME", FieldType::Text, 10, 0},
                 {"FUZ:CODE", FieldType::Text, 6, 10},
                 {"FUZ:NUM", FieldType::Long, 4, 16},
                 {"FUZ:SHORT", FieldType::Short, 2, 20},
                 {"FUZ:BYTE", FieldType::Byte, 1, 22}},
      .keys = {{"FUZ:BY_NAME", {0}, false, true, true},
               {"FUZ:BY_CODE", {1, 0}, true, true, true},
               {"FUZ:BY_NUM", {2}, true, false, false}},
      .memoName = "FUZ:MEMO",
      .memoLines = 2,
      .memoWidth = 10,
  };
  return l;
}

char record[23];
char memo[20];

const fs::path& dir() {
  static const fs::path d = [] {
    fs::path p = fs::temp_directory_path() / ("quarv-fuzz-records-" + std::to_string(getpid()));
    fs::create_directories(p);
    return p;
  }();
  return d;
}

// The enciphered target's key: a long password that is a key on its own,
// derived once (stretching would spend every run on the key).
void useKey(quarv::RecordFile& f) {
#ifdef QUARV_FUZZ_ENCIPHERED
  static const quarv::records::SharedCipherKey key = std::make_shared<quarv::records::CipherKey>(
      std::string(40, 'k'), std::string(16, 's'), quarv::records::KeyDerivation::Blake2b);
  f.setCipherKey(key);
#else
  (void)f;
#endif
}

void removeFiles(const fs::path& file) {
  std::error_code ec;
  for (const char* end : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + end, ec);
}

void makeSeed(const char* out) {
  const fs::path file = dir() / "SEED.DAT";
  removeFiles(file);
  quarv::RecordFile f(layout(), record, memo);
  f.setPath(file.string());
  useKey(f);
  f.CREATE();
  const char* names[] = {"ADAMS", "baker", "Clark", "ADAMS", ""};
  for (int i = 0; i < 5; ++i) {
    f.clearBuffer();
    std::memcpy(record, names[i], std::strlen(names[i]));
    std::snprintf(record + 10, 6, "C%d", i);
    std::int32_t num = 100 - i;
    std::memcpy(record + 16, &num, 4);
    std::memcpy(memo, "memo line", 9);
    f.ADD();
  }
  f.CLOSE();
  fs::copy_file(file, out, fs::copy_options::overwrite_existing);
  removeFiles(file);
  std::exit(quarv::ERRORCODE());
}

// Each order read to the end and back; the steps are bounded, so that a
// position that never reaches an end shows as a timeout, not a loop.
void walk(quarv::RecordFile& f) {
  for (int order = -1; order < int(layout().keys.size()); ++order) {
    if (order < 0)
      f.SET();
    else
      f.SET(f.key(order));
    if (quarv::ERRORCODE()) continue;
    for (int i = 0; i < 1000 && !f.isEOF(); ++i) {
      f.NEXT();
      if (quarv::ERRORCODE()) break;
      f.POINTER();
    }
    for (int i = 0; i < 1000 && !f.isBOF(); ++i) {
      f.PREVIOUS();
      if (quarv::ERRORCODE()) break;
    }
    if (order >= 0) {
      f.SET(f.key(order), quarv::keyValue);
      f.NEXT();
      f.GET(f.key(order));
    }
  }
  f.GET(1);
  f.RECORDS();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* out = std::getenv("QUARV_FUZZ_MAKE_SEED")) makeSeed(out);
  quarv::RecordFile::setLockWait(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = dir() / layout().diskName;
  removeFiles(file);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  quarv::RecordFile f(layout(), record, memo);
  f.setPath(file.string());
  useKey(f);
  f.OPEN();
  if (quarv::ERRORCODE() == 0 || quarv::ERRORCODE() == quarv::err::KeyMustBeRebuilt) {
    walk(f);
    f.verifyKeys();
    f.CLOSE();
    f.BUILD();
    if (quarv::ERRORCODE() == 0) walk(f);
  }
  f.CLOSE();
  removeFiles(file);
  return 0;
}
