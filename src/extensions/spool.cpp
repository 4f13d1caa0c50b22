// SPOOL: the DOS print spooler's place is taken by the system's print
// service (services/printing/print_client.h), default queue.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "extensions/dos1.h"
#include "extensions/dos_text.h"
#include "services/printing/print_client.h"
#include "services/values/error.h"

namespace quarv {
namespace {

int fail(int code) {
  setErrorCode(code);
  return code;
}

}  // namespace

int SPOOL(std::string_view fileName) {
  setErrorCode(0);
  if (!PrintClient::installed()) return fail(err::AccessDenied);
  auto name = dosCopy(fileName);
  if (!name) return fail(err::FileNotFound);
  if (access(name->c_str(), R_OK) != 0)
    return fail(errno == ENOENT || errno == ENOTDIR || name->empty() ? err::FileNotFound
                                                                     : err::AccessDenied);
  // A name that begins with "-" would be read as an option.
  PrintClient client;
  if (client.printFile((*name)[0] == '-' ? "./" + *name : *name) != err::None) {
    return fail(err::AccessDenied);
  }
  return 0;
}

}  // namespace quarv
