// Two programs on one data directory with `stations = shared`: what one
// saves, adds or deletes the other sees at its next page, and the form's
// and the list's conflict paths work between the two processes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/restore_check.h"
#include "e2e/signon_e2e_support.h"

namespace quarv {
namespace {

using namespace testing;

// The settings `quarvadm init` wrote, with the stations shared.
void shareStations(const Installation& inst) {
  std::string text = readFile(inst.config());
  const std::string alone = "stations = alone\n";
  auto at = text.find(alone);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, alone.size(), "stations = shared\n");
  std::ofstream(inst.config(), std::ios::trunc) << text;
}

// The change form of a record, found with the locator.
void changeForm(PtySession& s, const char* locate, const char* record) {
  s.send(locate);
  ASSERT_TRUE(s.waitFor([&] { return barOn(s, record); })) << s.text();
  s.send(kEnter);
  ASSERT_TRUE(s.waitForText("VIEW/MODIFY/UPDATE MISC. NUMBERS")) << s.text();
}

std::string exported(const Installation& inst) {
  std::string csv;
  inst.tool({"export", "MISCNBRS"}, "", &csv);
  return csv;
}

TEST(StationsEndToEnd, TwoProgramsWorkOnOneDirectoryAndTellEachOthersChanges) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  ASSERT_EQ(inst.tool({"import", "MISCNBRS"}, kFourMiscNumbers), 0);
  ASSERT_NO_FATAL_FAILURE(shareStations(inst));

  PtySession a({QUARV3_PATH}, in(inst));
  ASSERT_NO_FATAL_FAILURE(signOn(a));
  PtySession b({QUARV3_PATH}, in(inst));
  ASSERT_NO_FATAL_FAILURE(signOn(b));
  ASSERT_NO_FATAL_FAILURE(openMiscNumbers(a));
  ASSERT_NO_FATAL_FAILURE(openMiscNumbers(b));
  ASSERT_TRUE(a.waitForText("Dentist")) << a.text();
  ASSERT_TRUE(b.waitForText("Dentist")) << b.text();

  // Both open Bakery; b saves first, a's save is told.
  ASSERT_NO_FATAL_FAILURE(changeForm(a, "bak", "Bakery"));
  ASSERT_NO_FATAL_FAILURE(changeForm(b, "bak", "Bakery"));
  b.send(kEnter);  // to the phone number
  b.send("555-0199");
  b.send(kF10);
  ASSERT_TRUE(waitGone(b, "VIEW/MODIFY/UPDATE MISC. NUMBERS")) << b.text();
  ASSERT_TRUE(b.waitFor([&] { return barOn(b, "555-0199"); })) << b.text();
  a.send(kEnter);
  a.send("555-0177");
  a.send(kF10);
  EXPECT_TRUE(a.waitForText("Changed By Another user/station")) << a.text();
  EXPECT_TRUE(a.waitForText("555-0199")) << a.text();  // the form shows the file's version
  a.send(kF2);                                         // leave the form without saving
  ASSERT_TRUE(a.waitForText("Lose Changes?")) << a.text();
  a.send(kF2);
  ASSERT_TRUE(waitGone(a, "VIEW/MODIFY/UPDATE MISC. NUMBERS")) << a.text();
  EXPECT_NE(exported(inst).find("Bakery,555-0199,"), std::string::npos) << exported(inst);

  // b deletes Courier while a's page still shows it: a's Enter on it is
  // told that the record was deleted.
  a.send("ala");
  ASSERT_TRUE(a.waitFor([&] { return barOn(a, "Alarm company"); })) << a.text();
  ASSERT_NE(listRowOf(a, "Courier"), 0) << a.text();
  b.send("cou");
  ASSERT_TRUE(b.waitFor([&] { return barOn(b, "Courier"); })) << b.text();
  b.send(kDel);
  ASSERT_TRUE(b.waitForText("Press Enter to Delete")) << b.text();
  b.send(kEnter);
  ASSERT_TRUE(b.waitFor([&] { return listRowOf(b, "Courier") == 0; })) << b.text();
  a.send(kDown);
  a.send(kDown);
  ASSERT_TRUE(a.waitFor([&] { return barOn(a, "Courier"); })) << a.text();
  a.send(kEnter);
  EXPECT_TRUE(a.waitForText("Record Was Deleted!")) << a.text();
  a.send(kEnter);
  EXPECT_TRUE(a.waitFor([&] { return listRowOf(a, "Courier") == 0; })) << a.text();

  // b adds a record: a's next page shows it.
  b.send(kIns);
  ASSERT_TRUE(b.waitForText("VIEW/MODIFY/UPDATE MISC. NUMBERS")) << b.text();
  b.send("Elevator");
  b.send(kEnter);
  b.send("555-0105");
  b.send(kF10);
  ASSERT_TRUE(waitGone(b, "VIEW/MODIFY/UPDATE MISC. NUMBERS")) << b.text();
  ASSERT_TRUE(b.waitFor([&] { return barOn(b, "Elevator"); })) << b.text();
  a.send("ele");
  EXPECT_TRUE(a.waitFor([&] { return barOn(a, "Elevator"); })) << a.text();

  // The tool reads beside the stations and says when it needs the file.
  std::string report;
  EXPECT_EQ(inst.tool({"check"}, "", &report), 0) << report;
  EXPECT_NE(report.find("MISCNBRS.DAT"), std::string::npos) << report;
  EXPECT_EQ(inst.tool({"import", "MISCNBRS"}, "MIS:DESCRIPTION,MIS:PHONENBR,MIS:COMMENTS\n"), 1);
  EXPECT_NE(exported(inst).find("Elevator"), std::string::npos) << "the refused import wrote";

  for (PtySession* s : {&a, &b}) {
    s->send(kEsc);
    ASSERT_TRUE(s->waitForText("FILE MANAGEMENT MENU")) << s->text();
    s->send(kEsc);
    s->send(kEsc);
    EXPECT_EQ(exitCode(s->waitExit()), 0) << s->text();
    expectRestored(*s);
  }
  EXPECT_EQ(inst.tool({"check"}, "", &report), 0) << report;
}

// The data directory seen through a FUSE mount (bindfs), which stands for
// a network file system here: shared stations are refused at start-up with
// the reason, in the stop window and on standard error; alone is allowed.
TEST(StationsEndToEnd, SharedStationsAreRefusedOnANetworkFileSystem) {
  Installation inst;
  inst.addUser("OPERATOR", 1, "secret");
  ASSERT_NO_FATAL_FAILURE(shareStations(inst));
  std::filesystem::path mount = inst.dir().string() + "-mount";
  std::filesystem::create_directory(mount);
  std::string mountCommand =
      "bindfs " + inst.dir().string() + " " + mount.string() + " 2>/dev/null";
  if (std::system(mountCommand.c_str()) != 0) {
    std::filesystem::remove(mount);
    GTEST_SKIP() << "no FUSE mount here (bindfs, /dev/fuse and root are needed)";
  }
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() {
      std::system(("fusermount -u " + at.string()).c_str());
      std::filesystem::remove(at);
    }
  } unmount{mount};

  PtyOptions options = in(inst);
  options.cwd = mount.string();
  PtySession s({QUARV3_PATH}, options);
  ASSERT_TRUE(s.waitForText("Press any key to exit to DOS")) << s.text();
  EXPECT_TRUE(s.waitForText("network file")) << s.text();
  s.send(" ");
  EXPECT_EQ(exitCode(s.waitExit()), 1);
  expectRestored(s);
  s.pump(50);
  std::string shown = s.text();
  std::erase(shown, '\n');
  EXPECT_NE(shown.find("quarv3: The settings say \"stations = shared\""), std::string::npos)
      << s.text();
  EXPECT_FALSE(std::filesystem::exists(inst.file("DIRECT.DAT"))) << "nothing was opened";
}

}  // namespace
}  // namespace quarv
