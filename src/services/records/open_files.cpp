/*
 * Keeps one process-wide set of open record files, which the program's end handler walks to close
 * them. Files enter and leave it by pointer and are not owned by it. The lookup compares device
 * and inode through the descriptor of a file's lock.
 */
#include "services/records/open_files.h"

#include <sys/stat.h>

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
  // While handler is 0, the next file remembered registers closeAll, which resets it so that later
  // files register again.
  if (r.handler == 0) r.handler = onProgramEnd(closeAll);
}

void forgetOpenFile(RecordFile::Impl* file) { registry().files.erase(file); }

bool isOpenRecordFile(unsigned long long device, unsigned long long inode) {
  for (RecordFile::Impl* f : registry().files) {
    struct stat st {};
    if (f->lock.fd() >= 0 && ::fstat(f->lock.fd(), &st) == 0 && st.st_dev == device &&
        st.st_ino == inode) {
      return true;
    }
  }
  return false;
}

}  // namespace quarv::records
