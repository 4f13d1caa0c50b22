// GETDEVICE_: the destination chooser, driven by keys on the headless
// terminal.
#include "reports/getdevice.h"

#include "data/files.h"
#include "data/globals.h"
#include "reports/fixture.h"

namespace quarv::test {
namespace {

using namespace key;

// Drives the destination chooser with scripted keys and checks what a report gets back:
// GLO.ACTION, GLO.DEVICE and the screen flag. Each test queues its keys before it calls choose(),
// since the chooser reads them during that call. Checks of the window go into then() actions,
// which run inside the call, when the program waits for a key and those queued earlier have been
// read. Tests that loop over cases clear the script first, so keys left by one case cannot reach
// the next.
class Chooser : public ReportTest {
 protected:
  // The chooser as a report calls it; the screen flag it leaves.
  Byte choose(Byte flag = 7) {
    // Both globals get known values first: 2 still there afterwards means the chooser was given
    // up, and "unchanged" is no destination. The default flag 7 is neither 0 nor 1, so a flag the
    // chooser fails to set shows up in the comparison.
    GLO.ACTION = 2;
    GLO.DEVICE = "unchanged";
    GETDEVICE_(flag);
    return flag;
  }
  // Window row r (1 ..), columns 1 .. 50, as text (the window is at row 9,
  // column 17).
  std::string windowRow(int r) const { return term.row(8 + r, 17, 50); }
};

// Clicks where the mouse points (mouse = point): a destination, a port,
// the name, "Press <Enter> to begin"; the blank ports and a click on the
// pause before a destination is chosen leave the choice to the chooser.
TEST_F(Chooser, ClicksChooseWhatTheyPointAt) {
  const struct {
    std::vector<int> keys;
    std::string device;
    Byte flag;
  } cases[] = {
      {{point(11, 43), point(12, 53), point(13, 31)}, "LPT3", 0},
      {{point(11, 51), point(13, 31)}, "CON", 1},
      // The ports are blank until Printer is chosen: the click is the name's.
      {{point(11, 58), point(12, 53), 'R', '.', 'T', 'X', 'T', point(13, 31)}, "R.TXT", 0},
      // Printer, then straight to the pause: the port completes on the way.
      {{point(11, 43), point(13, 40)}, "LPT1", 0},
  };
  for (const auto& c : cases) {
    term.keys(c.keys);
    Byte flag = choose();
    EXPECT_EQ(GLO.ACTION, 0) << c.device;
    EXPECT_EQ(GLO.DEVICE, c.device);
    EXPECT_EQ(flag, c.flag) << c.device;
    EXPECT_EQ(term.keysLeft(), 0u) << c.device;
  }
}

TEST_F(Chooser, TheWindowShowsItsFieldsInTheirColours) {
  term.idle();  // look at the window while it waits
  term.then([&] {
    present();
    EXPECT_EQ(term.row(9, 19, 44), " Please choose a destination for the report ");
    EXPECT_EQ(term.attr(9, 19), 0x30);
    EXPECT_EQ(term.row(11, 21, 12), "Destination:");
    EXPECT_EQ(term.attr(11, 21), 0x1B);
    EXPECT_EQ(term.row(11, 42, 22), "Printer Screen Disk   ");
    EXPECT_EQ(term.attr(11, 50), 0x13);  // "Screen"
    EXPECT_EQ(term.row(12, 23, 10), "Name     :");
    EXPECT_EQ(term.row(13, 30, 22), "Press <Enter> to begin");
    EXPECT_EQ(term.attr(10, 18), 0x17);
    // The window covers columns 17 to 66, so the shadow's column 66 is inside the 50 columns that
    // windowRow reads.
    EXPECT_EQ(term.attr(10, 66), 0x07);  // the shadow
    EXPECT_EQ(term.attr(15, 19), 0x07);
    EXPECT_EQ(term.attr(9, 65), 0x00);
  });
  term.keys({CtrlEsc});
  choose();
  EXPECT_EQ(GLO.ACTION, 2);
}

// The port texts are blank until "Printer" is chosen, and nothing is
// highlighted there; then LPT1 is.
TEST_F(Chooser, NoBarOverTheBlankPortsUntilPrinterIsChosen) {
  term.idle();
  term.then([&] {
    present();
    for (int port = 0; port < 4; ++port) {
      for (int col = 42 + 5 * port; col < 46 + 5 * port; ++col)
        EXPECT_EQ(term.attr(12, col), 0x13) << col;
    }
  });
  term.keys({'P', Enter});
  term.then([&] {
    present();
    EXPECT_EQ(term.row(12, 42, 19), "LPT1 LPT2 LPT3 LPT4");
    EXPECT_NE(term.attr(12, 42), 0x13);  // the bar on LPT1
    EXPECT_EQ(term.attr(12, 47), 0x13);
  });
  term.keys({CtrlEsc});
  choose();
}

// Ports are picked by moving from LPT1: two Rights give LPT3, End gives LPT4. The names out.dt and
// a.datx come close to the refused ending .DAT but pass, and a leading + stays in GLO.DEVICE.
TEST_F(Chooser, EachDestinationSetsTheDeviceAndTheFlag) {
  const struct {
    std::vector<int> keys;
    std::string device;
    Byte flag;
  } cases[] = {
      {{'P', Enter, Enter, Enter}, "LPT1", 0},  // the port left as it is
      {{'P', Enter, Right, Right, Enter, Enter}, "LPT3", 0},
      {{'P', Enter, End, Tab, Enter}, "LPT4", 0},  // Tab takes the highlighted port
      {{'S', Enter, Enter}, "CON", 1},
      {{'D', Enter, 'o', 'u', 't', '.', 'd', 't', Enter, Enter}, "out.dt", 0},
      {{'D', Enter, 'a', '.', 'd', 'a', 't', 'x', Enter, Enter}, "a.datx", 0},
      {{'D', Enter, '+', 'L', 'O', 'G', Tab, Enter}, "+LOG", 0},
      {{'D', Enter, 'R', '.', 'T', 'X', 'T', CtrlEnter}, "R.TXT", 0},  // Ctrl-Enter goes at once
  };
  for (const auto& c : cases) {
    term.clearScript();
    term.keys(c.keys);
    Byte flag = choose();
    EXPECT_EQ(GLO.ACTION, 0) << c.device;
    EXPECT_EQ(GLO.DEVICE, c.device);
    EXPECT_EQ(flag, c.flag) << c.device;
    // No key left over proves that the chooser did not finish before the last scripted key.
    EXPECT_EQ(term.keysLeft(), 0u) << c.device;
  }
}

TEST_F(Chooser, ScreenShowsConAndGoesToTheLastField) {
  term.keys({'S', Enter}).then([&] {
    present();
    // Window row 4 is screen row 12. Offset 16 is column 33, just after the ten characters of
    // "Name     :" that start at column 23.
    EXPECT_EQ(windowRow(4).substr(16, 4), "CON ");
  });
  term.keys({Enter});
  EXPECT_EQ(choose(0), 1);
}

// Esc goes back one step, so after Screen the first returns to the destination and the second
// gives up. Ctrl-Esc gives up at once, even from the port or the name.
TEST_F(Chooser, GivingUpLeavesTheActionAt2) {
  for (std::vector<int> keys : {std::vector<int>{Esc},
                                {'D', Enter, CtrlEsc},
                                {'P', Enter, CtrlEsc},
                                {'S', Enter, Esc, Esc}}) {
    term.clearScript();
    term.keys(keys);
    choose();
    EXPECT_EQ(GLO.ACTION, 2);
    EXPECT_EQ(term.keysLeft(), 0u);
  }
}

TEST_F(Chooser, NamesOfTheInstallationAreRefusedWithAMessageAndABeep) {
  std::ofstream(path("ERROR.LOG")) << "x";
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"report.dat", "Cannot be end with \".DAT\""},
      {"REPORT.Dat  ", "Cannot be end with \".DAT\""},
      {"+DIRECT.DAT", "Cannot be end with \".DAT\""},
      {"ERROR.LOG", "Cannot be a program file"},
      {"./error.log", "Cannot be a program file"},
      {"DIRECT.DAT-wal", "Cannot be a program file"},
      {"+LOG.DAT-journal", "Cannot be a program file"},
      {"QUARV.HLP", "Cannot be a program file"},
      {"quarvin.conf", "Cannot be a program file"},
  };
  for (const auto& c : cases) {
    term.clearScript();
    // The terminal counts beeps over the whole test, so each case compares with the count before
    // its own keys.
    int beeps = term.beeps();
    term.keys({'D', Enter}).type(c.name).keys({Enter}).then([&] {
      present();
      EXPECT_EQ(windowRow(2).substr(9, 30), centre(c.message, 30)) << c.name;
      EXPECT_EQ(term.beeps(), beeps + 1) << c.name;
    });
    // Still in the name: a good name replaces it and goes.
    term.keys({Home, CtrlEnd}).type("OK.TXT").keys({Enter, Enter});
    choose();
    EXPECT_EQ(GLO.ACTION, 0) << c.name;
    EXPECT_EQ(GLO.DEVICE, "OK.TXT") << c.name;
    // The function called directly must give the same text as the window shows; an empty result
    // means the name is accepted.
    EXPECT_EQ(refusedDiskName(c.name), c.message);
  }
  for (const char* ok : {"x.dt", "x.datx", "ERROR.LOG.TXT", "other/ERROR.LOGS", ""}) {
    EXPECT_EQ(refusedDiskName(ok), "") << ok;
  }
}

TEST_F(Chooser, TheDestinationIsOfferedAgainWithPortAndNameEmpty) {
  term.keys({'D', Enter}).type("FIRST.TXT").keys({Enter, Enter});
  choose();
  EXPECT_EQ(GLO.DEVICE, "FIRST.TXT");
  // This Enter takes the offered destination without a letter typed; the action then looks at the
  // name field before SECOND.TXT is read.
  term.keys({Enter}).then([&] {
    present();
    EXPECT_EQ(windowRow(4).substr(16, 28), std::string(28, ' '));  // the name is empty
  });
  term.type("SECOND.TXT").keys({Enter, Enter});
  choose();
  EXPECT_EQ(GLO.DEVICE, "SECOND.TXT");  // "Disk" was offered: Enter took it
}

// Each case picks one destination, backs out and finishes with another. After Printer or Disk it
// takes two Escs to reach the destination, by way of the port or name; after Screen one is enough,
// as it skips both.
TEST_F(Chooser, GoingBackNeverLeavesAPortOrANameOfAnotherDestination) {
  const struct {
    const char* what;
    std::vector<int> keys;
    std::string device;
    Byte flag;
  } cases[] = {
      {"Screen, back, Printer", {'S', Enter, Esc, 'P', Enter, Right, Enter, Enter}, "LPT2", 0},
      {"Printer LPT2, back to the destination, Disk",
       {'P', Enter, Right, Enter, Esc, Esc, 'D', Enter, 'A', '.', 'T', Enter, Enter},
       "A.T",
       0},
      {"Disk A.T, back, Printer: the port, not the name",
       {'D', Enter, 'A', '.', 'T', Enter, Esc, Esc, 'P', Enter, Enter, Enter},
       "LPT1",
       0},
      {"Printer LPT2, back, Disk, then up into the port place",
       {'P', Enter, Right, Enter, Esc, Esc, 'D', Enter, Up, Enter, 'B', '.', 'T', Enter, Enter},
       "B.T",
       0},
      {"Disk A.T, back, Screen",
       {'D', Enter, 'A', '.', 'T', Enter, Esc, Esc, 'S', Enter, Enter},
       "CON",
       1},
  };
  for (const auto& c : cases) {
    term.clearScript();
    term.keys(c.keys);
    Byte flag = choose();
    EXPECT_EQ(GLO.ACTION, 0) << c.what;
    EXPECT_EQ(GLO.DEVICE, c.device) << c.what;
    EXPECT_EQ(flag, c.flag) << c.what;
    EXPECT_EQ(term.keysLeft(), 0u) << c.what;
  }
}

TEST_F(Chooser, AnyOtherKeyOnPressEnterBeeps) {
  // The two wrong keys, x and Right, beep once each. The count is checked while the chooser still
  // waits, and again at the end to show that Enter adds no beep.
  term.keys({'S', Enter, 'x', Right}).then([&] { EXPECT_EQ(term.beeps(), 2); });
  term.keys({Enter});
  choose();
  EXPECT_EQ(term.beeps(), 2);
  EXPECT_EQ(GLO.ACTION, 0);
}

}  // namespace
}  // namespace quarv::test
