// Where a report may not go: through a symbolic link, onto a file of the
// installation (whatever its name), with modes others may read; and what
// the print client says never reaches the screen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"

namespace quarv::test {
namespace {

using namespace key;

// Each test queues the terminal's keys and callbacks first and calls the report function last,
// because the run takes them in that order as it goes. The result is then judged by comparing
// files byte for byte and by the text kept from the notice.
class ReportDestination : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    writeFile(path("quarvin.conf"), "password.data = secret\n");
    writeFile(path("victim.txt"), "not for reports\n");
  }
  static void writeFile(const std::string& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // The chooser's keys for a disk report, with `between` run after the name
  // was taken and before Enter on "Press <Enter> to begin".
  void toDiskThen(std::string_view name, std::function<void()> between) {
    // The callback runs once the name has been accepted, so a link it makes appears between the
    // choice of the name and the opening of the file. A check made only when the name is typed
    // would miss it.
    term.keys({'D', Enter}).type(name).keys({Enter}).then(std::move(between)).keys({Enter});
  }
  // Anything the program shows while the run goes on is kept, the notice
  // answered with a key.
  void answerNotice() {
    // The run looks for a key once per record, and directRecords() gives four. Four idle looks let
    // them pass; an Enter arriving sooner would pause the run instead of answering the notice.
    term.idle(4).then([&] { shown = term.text(); });
    term.keys({Enter});
  }
  std::string shown;
};

TEST_F(ReportDestination, NeverWritesThroughALinkNorOntoAFileOfTheInstallation) {
  addAll(directRecords());
  fs::create_directory(path("elsewhere"));
  // Here the last part of the name is an ordinary file and only its folder is a link, so looking
  // at the last part alone would not be enough.
  writeFile(path("elsewhere/OUT.TXT"), "kept\n");
  const struct Case {
    const char* what;
    std::string name;  // as typed
    std::function<void()> link;
    std::string target;  // the file that must stay as it was
  } cases[] = {
      {"a link to another file", "OUT.TXT",
       [&] { fs::create_symlink(path("victim.txt"), path("OUT.TXT")); }, path("victim.txt")},
      {"the same, appended to", "+OUT.TXT",
       [&] { fs::create_symlink(path("victim.txt"), path("OUT.TXT")); }, path("victim.txt")},
      {"a link to the settings file", "OUT.TXT",
       [&] { fs::create_symlink(path("quarvin.conf"), path("OUT.TXT")); }, path("quarvin.conf")},
      {"another name of the settings file", "OUT.TXT",
       [&] { fs::create_hard_link(path("quarvin.conf"), path("OUT.TXT")); }, path("quarvin.conf")},
      {"another name of a data file", "+OUT.TXT",
       [&] { fs::create_hard_link(path("DIRECT.DAT"), path("OUT.TXT")); }, path("DIRECT.DAT")},
      {"a link to where nothing is yet", "OUT.TXT",
       [&] { fs::create_symlink(path("made.txt"), path("OUT.TXT")); }, path("made.txt")},
      {"a folder of the name made a link", "sub/OUT.TXT",
       [&] { fs::create_directory_symlink(path("elsewhere"), path("sub")); },
       path("elsewhere/OUT.TXT")},
  };
  for (const Case& c : cases) {
    // A target that does not exist yet is recorded as "(none)", so the same comparison after the
    // run also proves that none was made.
    std::string before = fs::exists(c.target) ? read(c.target) : "(none)";
    // Printer files are appended to, so a copy left by the previous case would make this one read
    // two reports.
    fs::remove(path("prn.out"));
    toDiskThen(c.name, c.link);
    answerNotice();
    RPT_LASTNAME();
    EXPECT_EQ(fs::exists(c.target) ? read(c.target) : "(none)", before) << c.what;
    EXPECT_EQ(read(path("prn.out")), golden("lastname")) << c.what;
    // The notice names the file without the plus: "+OUT.TXT" is reported as "OUT.TXT".
    std::string asked = c.name.front() == '+' ? c.name.substr(1) : c.name;
    EXPECT_NE(shown.find("The report could not go to the file \"" + asked + "\""),
              std::string::npos)
        << c.what << "\n"
        << shown;
    EXPECT_EQ(term.keysLeft(), 0u) << c.what;
    // Removing a link or a second name leaves its target in place, so the next case can use the
    // same names again.
    fs::remove(path("OUT.TXT"));
    fs::remove(path("sub"));
  }
}

TEST_F(ReportDestination, AFilePrinterIsNeverWrittenThroughALink) {
  addAll(directRecords());
  fs::create_symlink(path("victim.txt"), path("lpt1.out"));
  toPrinter(1);
  answerNotice();
  RPT_LASTNAME();
  EXPECT_EQ(read(path("victim.txt")), "not for reports\n");
  EXPECT_EQ(read(path("prn.out")), golden("lastname"));
  EXPECT_NE(shown.find("The report could not go to the printer LPT1"), std::string::npos) << shown;
}

TEST_F(ReportDestination, DiskReportsAndFilePrintersAreMadeForTheirOwnerAlone) {
  addAll(directRecords());
  // Under this mask a file created with 0666 would come out as 0644, so the 0600 expected below
  // cannot be owed to a strict mask in the tester's shell.
  mode_t old = ::umask(022);
  toDisk("OUT.TXT");
  RPT_LASTNAME();
  toPrinter(3);
  RPT_LASTNAME();
  ::umask(old);
  for (const char* made : {"OUT.TXT", "lpt3.out"}) {
    struct stat st {};
    ASSERT_EQ(::stat(path(made).c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << made;
  }
  EXPECT_EQ(read(path("OUT.TXT")), golden("lastname"));
}

TEST_F(ReportDestination, WhatThePrintClientSaysStaysOffTheScreen) {
  addAll(directRecords());
  fs::create_directory(path("bin"));
  writeFile(path("bin/lp"),
            "#!/bin/sh\ncat > /dev/null\necho 'lp: CLIENT-OWN-WORDS \033[2J' >&2\nexit 1\n");
  fs::permissions(path("bin/lp"), fs::perms::owner_all);
  const std::string oldPath = getenv("PATH");
  setenv("PATH", (path("bin") + ":" + oldPath).c_str(), 1);
  Settings s = settings();
  s.printers["LPT2"] = {PrinterTarget::Kind::Queue, "office"};
  useSettings(s);
  toPrinter(2);
  answerNotice();
  // The program's own standard error stands for the terminal here.
  int saved = ::dup(STDERR_FILENO);
  // A child process inherits this descriptor, so anything the client's words reach through it
  // lands in stderr.txt.
  int caught = ::open(path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(caught, STDERR_FILENO);
  RPT_LASTNAME();
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(caught);
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(read(path("stderr.txt")), "");
  EXPECT_EQ(shown.find("CLIENT-OWN-WORDS"), std::string::npos) << shown;
  EXPECT_NE(shown.find("The printer LPT2 did not take the report"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"office\" refused the job"), std::string::npos) << shown;
}

}  // namespace
}  // namespace quarv::test
