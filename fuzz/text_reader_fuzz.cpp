// TextReader over a file of the fuzzed bytes. The first byte is the width,
// the second a position to jump back to half way. Invariants: every line
// is exactly the width; each read takes at least one byte until the end;
// the position moves by the bytes read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "invariant.h"
#include "services/records/plain_file.h"
#include "services/values/error.h"

namespace {

const std::string& path() {
  static const std::string p = "/tmp/quarv-fuzz-text-" + std::to_string(getpid()) + ".txt";
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = data[0] % 200 + 1;
  const long jump = data[1];
  {
    std::ofstream out(path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
  }
  quarv::TextReader r;
  r.open(path());
  check(quarv::ERRORCODE() == 0);
  bool jumped = false;
  for (std::size_t lines = 0; !r.atEnd(); ++lines) {
    check(lines <= size + 1);  // a read that takes nothing would loop here
    const long before = r.position();
    const std::string line = r.readLine(width);
    check(line.size() == std::size_t(width));
    if (r.atEnd()) break;
    check(r.bytesRead() >= 1);
    check(r.position() == before + r.bytesRead());
    if (!jumped && lines == 2) {
      jumped = true;
      r.setPosition(jump);
    }
  }
  r.close();
  return 0;
}
