// A typed password reaches no file: not the log, not the user file, not a
// journal, whether it was right, wrong or a new one.
#include <gtest/gtest.h>

#include "security/signon.h"
#include "security/signon_fixture.h"

namespace quarv::test {
namespace {

using key::Enter;

class Privacy : public DataDirTest {};

TEST_F(Privacy, TypedPasswordsAreInNoFileOfTheDataDirectory) {
  install({{"JSMITH", "Kq7Tz", 5}});
  term.type("jsmith").key(Enter);
  term.type("Wv3Pn").key(Enter).key('x');  // wrong
  term.type("kQ7tZ").key(Enter);           // right, in another case
  term.key(key::F(2)).type("Hb8Rx").key(Enter).key(Enter);
  EXPECT_EQ(SIGNON(), 1);
  EXPECT_GE(logRecords().size(), 3u);

  auto search = [&](const char* when) {
    for (const auto& [name, bytes] : dataFileBytes()) {
      for (std::string_view typed : {"Wv3Pn", "kQ7tZ", "Hb8Rx"}) {
        for (const std::string& form : {std::string(typed), upper(typed)}) {
          std::string lower = form;
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          EXPECT_EQ(bytes.find(form), std::string::npos) << when << ": " << form << " in " << name;
          EXPECT_EQ(bytes.find(lower), std::string::npos)
              << when << ": " << lower << " in " << name;
        }
      }
    }
  };
  search("while open");
  USER.CLOSE();
  LOGFILE.CLOSE();
  search("after closing");
  // The search can see into the files: the user id is there in the clear.
  bool idSeen = false;
  for (const auto& [name, bytes] : dataFileBytes())
    idSeen |= bytes.find("JSMITH") != std::string::npos;
  EXPECT_TRUE(idSeen);
}

}  // namespace
}  // namespace quarv::test
