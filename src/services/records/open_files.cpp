#include "services/records/open_files.h"

#include <set>

#include "services/records/record_file_impl.h"
#include "services/values/program_end.h"

namespace quarv::records {
namespace {

struct Registry {
  std::set<RecordFile::Impl*> files;
  int handler = 0;
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives every file object
  return *r;
}

void closeAll() {
  Registry& r = registry();
  r.handler = 0;
  while (!r.files.empty()) (*r.files.begin())->close();  // close() forgets the file
}

}  // namespace

void rememberOpenFile(RecordFile::Impl* file) {
  Registry& r = registry();
  r.files.insert(file);
  if (r.handler == 0) r.handler = onProgramEnd(closeAll);
}

void forgetOpenFile(RecordFile::Impl* file) { registry().files.erase(file); }

}  // namespace quarv::records
