// GETDEVICE_: the destination chooser of the reports.
#include "reports/getdevice.h"

#include <filesystem>
#include <vector>

#include "data/files.h"
#include "data/globals.h"
#include "services/screen/open_screen.h"
#include "services/settings/settings.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

namespace fs = std::filesystem;

// Kept from one call to the next.
Text<7> destination;
// Blank at the start of each call. It takes "CON" while the screen is the destination, and is
// cleared again when Printer or Disk is chosen.
Text<4> port;
Text<80> fileName;
// The Display in kWindow is bound to this variable, so a new text appears only after the loop in
// GETDEVICE_ has refilled it and called showDisplays().
Text<30> message;  // GLO.MESSAGE centred

// Fields: 1 pass-through, 2 destination, 3 port, 4 file name, 5 pause.
enum { kPass = 1, kDestination, kPort, kFileName, kBegin };

// The input items from Pass to Pause must stay in the order of the enum above, which numbers them
// from 1. Port and fileName both start at row 4, column 17.
const Screen kWindow{
    .rows = 7,
    .cols = 50,
    .row = 9,
    .col = 17,
    .attr = 0x17,
    .items = {
        Box{.row = 1, .col = 1, .rows = 6, .cols = 48},
        Label{.row = 1,
              .col = 3,
              .text = " Please choose a destination for the report ",
              .attr = 0x30},
        Paint{.row = 2, .col = 49, .rows = 6, .cols = 2, .attr = 0x07},
        Paint{.row = 7, .col = 3, .rows = 1, .cols = 46, .attr = 0x07},
        Paint{.row = 1, .col = 49, .rows = 1, .cols = 2, .attr = 0x00},
        Paint{.row = 7, .col = 1, .rows = 1, .cols = 2, .attr = 0x00},
        Display{.row = 2, .col = 10, .var = message},
        Label{.row = 3, .col = 5, .text = "Destination:", .attr = 0x1B},
        Label{.row = 4, .col = 7, .text = "Name", .attr = 0x1B},
        Label{.row = 4, .col = 16, .text = ":", .attr = 0x1B},
        Pass{.row = 1, .col = 1},
        Choice{.row = 3,
               .col = 17,
               .var = destination,
               .format = Format::text(7),
               .attr = 0x1E,
               .texts = {{3, 26, "Printer"}, {3, 34, "Screen"}, {3, 41, "Disk"}},
               .textAttr = 0x13,
               .required = true},
        Choice{.row = 4,
               .col = 17,
               .var = port,
               .format = Format::text(4),
               .attr = 0x1E,
               .texts = {{4, 26, "    "}, {4, 31, "    "}, {4, 36, "    "}, {4, 41, "    "}},
               .textAttr = 0x13,
               .required = true},
        Entry{.row = 4,
              .col = 17,
              .var = fileName,
              .format = Format::text(28),
              .attr = 0x1E,
              .left = true},
        Pause{.row = 5, .col = 14, .text = "Press <Enter> to begin"},
    }};

// The argument must be spelled exactly as one of the destination's choice texts in kWindow.
bool chose(std::string_view what) { return destination == what; }

// Fills the four port choices for a printer or blanks them, so that no port names stay on the line
// for the screen or a disk file.
void setPortTexts(OpenScreen& scr, bool printer) {
  static const char* kPorts[] = {"LPT1", "LPT2", "LPT3", "LPT4"};
  // Choice texts count from 1: i = 0 sets text 1 to "LPT1", i = 3 sets text 4 to "LPT4".
  for (int i = 0; i < 4; ++i) scr.setChoiceText(kPort, i + 1, printer ? kPorts[i] : "    ");
}

// Port and file name share their place: the one of the destination shows.
void showNamePlace(OpenScreen& scr) {
  // The field shown last lies on top, so the order of the two calls decides which one the user
  // sees.
  if (chose("Disk")) {
    scr.show(kPort);
    scr.show(kFileName);
  } else {
    scr.show(kFileName);
    scr.show(kPort);
  }
}

std::string upperName(const fs::path& p) { return upper(p.filename().string()); }

// Makes a name comparable: absolute, with links and dots resolved as far as the path exists, so a
// file not yet created works too. If that fails, the plain absolute path is used.
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  fs::path c = fs::weakly_canonical(a, ec);
  return ec ? a : c;
}

bool isInstallationFile(const fs::path& name) {
  fs::path p = resolved(name);
  for (const fs::path& f : installationFiles()) {
    // The directory must match exactly but the file name in any case, so "error.log" is caught
    // beside "ERROR.LOG" even when neither exists yet.
    if (p.parent_path() == f.parent_path() && upperName(p) == upperName(f)) return true;
    std::error_code ec;
    // Catches another name for the same existing file, such as a hard link. An error, as for a
    // missing file, counts as no match.
    if (fs::equivalent(p, f, ec)) return true;
  }
  return false;
}

}  // namespace

std::vector<fs::path> installationFiles() {
  std::vector<fs::path> files;
  for (DataFile& f : dataFiles()) {
    fs::path p = resolved(f.file.path());
    // A data file A gives four entries: A, A-wal, A-shm and A-journal, whether or not they exist
    // at the moment.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      files.push_back(p.string() + suffix);
  }
  files.push_back(resolved("ERROR.LOG"));
  files.push_back(resolved("QUARV.HLP"));
  std::error_code ec;
  // On Linux this link names the running program, so its own directory is covered even when the
  // current directory is another.
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) files.push_back(resolved(program.parent_path() / "QUARV.HLP"));
  try {
    // If the settings cannot be loaded there is no path to add, and the list goes back with the
    // other entries.
    files.push_back(resolved(settings().path));
  } catch (const SettingsError&) {
  }
  return files;
}

std::string refusedDiskName(std::string_view typed) {
  std::string name = clip(typed);
  // One leading "+" is dropped for the test only: "+report.dat" is tested as "report.dat" and
  // refused for its ending, while GLO.DEVICE later gets an accepted name with its "+".
  if (!name.empty() && name.front() == '+') name.erase(0, 1);
  if (sub(upper(name), -4, 4) == ".DAT") return "Cannot be end with \".DAT\"";
  if (!name.empty() && isInstallationFile(name)) return "Cannot be a program file";
  return "";
}

void GETDEVICE_(Byte& screenFlag) {
  // The static is initialised on the first call only, so the reset handler is registered once
  // however often the dialog runs.
  static const bool registered = (onRunReset([] { destination.clear(); }), true);
  (void)registered;  // the destination is kept for the run, not past a reset
  port.clear();
  fileName.clear();
  OpenScreen scr(kWindow);
  scr.show();
  setLastKey(0);  // field 1 is left by Esc only when the user goes back to it
  setPortTexts(scr, false);
  port.clear();
  showNamePlace(scr);

  // Ctrl-Enter completes every field and then goes, as Enter on the last
  // field does; the completion pass runs with no last key.
  bool ctrlEnterPass = false;

  // A field is done: the next one, as the destination decides.
  auto completed = [&](int field) -> bool {  // true: return
    // Works on the field just finished: it stores what follows from it and selects the next field.
    // Only Esc at the first field or a confirmed start ends the dialog.
    switch (field) {
      case kPass:
        return lastKey() == key::Esc;
      case kDestination:
        if (chose("Printer")) {
          screenFlag = 0;
          port.clear();
          fileName.clear();
          setPortTexts(scr, true);
          showNamePlace(scr);
          scr.select(kPort);
        } else if (chose("Screen")) {
          setPortTexts(scr, false);
          fileName.clear();
          screenFlag = 1;
          port = "CON";
          showNamePlace(scr);
          GLO.DEVICE = "CON";
          scr.select(kBegin);
        } else {
          setPortTexts(scr, false);
          port.clear();
          screenFlag = 0;
          showNamePlace(scr);
          scr.select(kFileName);
        }
        return false;
      case kPort:
        // Reached again by going back from a destination without a port.
        if (!chose("Printer")) {
          // Disk goes on to the file name, the screen straight to the prompt, as neither has a
          // port to choose.
          scr.select(chose("Disk") ? kFileName : kBegin);
          return false;
        }
        if (port.blank()) port = "LPT1";
        showNamePlace(scr);
        GLO.DEVICE = port.view();
        scr.select(kBegin);
        return false;
      case kFileName:
        if (!chose("Disk")) {  // likewise, without a name
          fileName.clear();
          showNamePlace(scr);
          scr.select(kBegin);
          return false;
        }
        if (std::string why = refusedDiskName(fileName.view()); !why.empty()) {
          GLO.MESSAGE = why;
          beep();
          // Without ending the pass, a Ctrl-Enter completion could run on past the refused name;
          // the user is to correct it first.
          scr.endPass();
          scr.select(kFileName);
          return false;
        }
        GLO.DEVICE = fileName.view();
        scr.select(kBegin);
        return false;
      case kBegin:
        // During a completion pass the last key is 0, so the flag is what tells a Ctrl-Enter start
        // from merely arriving here.
        if (lastKey() == key::Enter || lastKey() == key::CtrlEnter ||
            (lastKey() == 0 && ctrlEnterPass)) {
          // What the screen shows is what runs.
          screenFlag = chose("Screen") ? 1 : 0;
          // Derived afresh from the destination: after Printer with LPT2 and then a change to
          // Screen, the device is "CON". A blank port counts as "LPT1".
          GLO.DEVICE = chose("Printer")  ? std::string_view(port.blank() ? "LPT1" : port.view())
                       : chose("Screen") ? std::string_view("CON")
                                         : fileName.view();
          GLO.ACTION = action::Done;
          return true;
        }
        if (lastKey() != 0) beep();
        scr.select(kBegin);
        return false;
    }
    return false;
  };

  for (;;) {
    message = centre(GLO.MESSAGE.view(), 30);
    scr.showDisplays();
    clearAlerts();
    alert(key::CtrlEnter);
    alert(key::CtrlEsc);
    alert(key::Tab);
    scr.accept();
    // A message stays for one input only; a refusal set below is shown on the next turn.
    GLO.MESSAGE.clear();
    int k = lastKey();
    // GLO.ACTION keeps the caller's value here, but GLO.DEVICE and the screen flag may already
    // have changed, so callers must test GLO.ACTION first.
    if (k == key::CtrlEsc) return;
    if (k == key::CtrlEnter) {
      // The typed value is taken before the pass starts, so that the pass works with what the user
      // sees in the field.
      scr.take(scr.field());
      scr.select();
      ctrlEnterPass = true;
      continue;
    }
    // Any real key ends the claim of an earlier Ctrl-Enter, so a later arrival at the prompt waits
    // for Enter.
    if (k != 0) ctrlEnterPass = false;
    if (k == key::Tab) scr.take(scr.field());
    if (completed(scr.field())) return;
  }
}

}  // namespace quarv
