#include "shell/g_openfiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "errors/chkerr.h"
#include "services/records/file_lock.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/settings/settings.h"
#include "services/values/dates.h"
#include "services/values/display.h"
#include "services/values/error.h"
#include "services/values/text.h"

namespace quarv {
namespace {

// The mouse detection's result as the start-up screen reports it.
const char* mouseMessage(int status) {
  switch (status) {
    case 0:
      return "Mouse detected and program will use";
    case 1:
      return "Mouse driver not installed. Program will not use the mouse";
    default:
      return "Mouse hardware not found.  Program will not use the mouse";
  }
}

void centred(int row, const std::string& text) { write(row, 1, centre(text, kCols)); }

// Nothing waits for a key while the files open: each notice is handed to
// the terminal at once, so that the user sees which file is being worked on.

void rebuildNotice(const std::string& name) {
  setColors(0, 7);
  centred(25, "Rebuilding Key Files For " + name);
  present();
}

void endRebuildNotice() {
  setColors(7, 0);
  blank(25, 1, 1, kCols);
}

// A sentence said again on standard error once the terminal is given back,
// where it stays for the user to copy from (the last one, when several).
void sayOnLeaving(const std::string& sentence) {
  static std::string said;
  static const bool registered =
      (std::atexit([] { std::fprintf(stderr, "quarv3: %s\n", said.c_str()); }), true);
  (void)registered;
  said = sentence;
}

// The files this run made, with the keys in force.
using MadeNow = std::vector<const RecordFile*>;

// Settings of another directory open none of its enciphered files. The
// program says so in one sentence, in the stop window in place of "INVALID
// ACCESS CODE", and again on standard error once the terminal is given
// back, where it stays for the user to copy the path from; empty when that
// is not why the file refused. A file that alone refuses keys that open
// the others is damaged: the usual stop.
std::string wrongSettings(const RecordFile& file, const MadeNow& madeNow) {
  if (ERRORCODE() != err::InvalidAccessCode || !keysFitNoOtherFile(file, madeNow)) return "";
  const std::string sentence = wrongSettingsSentence(file.layout(), settings());
  sayOnLeaving(sentence);
  return sentence;
}

// Another station that made or is rebuilding a shared file has it to
// itself for a moment: its SHARE is tried again for a few seconds.
void shareWhenFree(RecordFile& file) {
  for (int tries = 0;; ++tries) {
    if (!file.SHARE().is(err::AccessDenied) || tries == 100) return;  // CHKERR follows
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Rebuilding keys needs the file alone. With other stations working on it
// the stop dialogue names them: Enter tries again (once they have left),
// Esc ends the program.
void rebuildAlone(RecordFile& file, const std::string& name) {
  for (;;) {
    if (!file.BUILD().is(err::AccessDenied) || !stationsShared()) break;  // CHKERR follows
    std::string who = records::processesUsing(std::string(file.layout().diskName));
    stopDialogue(name + ": rebuild waits for " + (who.empty() ? "other stations" : who));
    rebuildNotice(name);
  }
  CHKERR();
  if (stationsShared()) {
    file.CLOSE();  // BUILD leaves the file to this program alone
    shareWhenFree(file);
    CHKERR();
  }
}

// One of the five files, opened for this program alone or, with shared
// stations, with the others.
void openOwn(RecordFile& file, MadeNow& madeNow) {
  const std::string name(file.layout().name);
  file.CLOSE();  // it may be open from an earlier call; the close's code does not matter
  centred(10, "Please wait...working");
  centred(25, "Opening File: " + name);
  present();
  switch (openDataFile(file).code()) {
    case err::None:
      return;
    case err::KeyMustBeRebuilt:
      rebuildNotice(name);
      rebuildAlone(file, name);
      endRebuildNotice();
      return;
    case err::FileNotFound: {
      const Status made = file.CREATE();
      if (made.is(err::AccessDenied) && stationsShared()) {
        shareWhenFree(file);  // another station made it meanwhile
        CHKERR();
        return;
      }
      // Going on without the file would fail at the first record: a file
      // that cannot be created ends the program here, with its reason.
      CHKERR(made);
      madeNow.push_back(&file);
      if (stationsShared()) {
        file.CLOSE();  // CREATE leaves the file to this program alone
        shareWhenFree(file);
        CHKERR();
      }
      return;
    }
    default:
      if (std::string why = wrongSettings(file, madeNow); !why.empty())
        stopExplained(why, file.layout().diskName);
      CHKERR();
  }
}

// With shared stations every program of the directory relies on the file
// locks of the system, which do not hold on a network file system: the
// program says so before it opens anything.
void refuseSharedOnNetwork() {
  if (!stationsShared() || !records::onNetworkFileSystem(".")) return;
  const std::string sentence =
      "The settings say \"stations = shared\", but this directory is on a network file "
      "system, where the locks that keep the stations apart do not hold: keep the data "
      "files on a local file system, or set \"stations = alone\".";
  sayOnLeaving(sentence);
  stopExplained(sentence);
}

// USER or LOG, opened so that other stations may use them too. A failure
// that is not repaired stops the program with the stop dialogue; going on
// from it shows it again.
void openShared(RecordFile& file, bool createWhenMissing, MadeNow& madeNow) {
  const std::string name(file.layout().name);
  centred(25, "Opening File: " + name);
  present();
  Status shared = file.SHARE();
  if (shared.is(err::KeyMustBeRebuilt)) {
    rebuildNotice(name);
    file.CLOSE();
    (void)file.BUILD();  // the SHARE after it decides
    file.CLOSE();
    shared = file.SHARE();
    endRebuildNotice();
  } else if (shared.is(err::FileNotFound) && createWhenMissing) {
    (void)file.CREATE();  // the SHARE after it decides
    file.CLOSE();
    shared = file.SHARE();
    madeNow.push_back(&file);
  }
  // Only the last SHARE decides: a file that is still not open after the
  // repair is not used.
  if (shared.ok()) return;
  // The stop dialogue even for settings of another directory: its keys
  // stay those of every failure of USER and LOG.
  const std::string why = wrongSettings(file, madeNow);
  const std::string text = name + ": " + (why.empty() ? ERROR() : why);
  for (;;) stopDialogue(text);
}

// A log that falls short of its seal's anchor (it was missing and is made
// again, or its newest records are gone) says so in its next record, the
// first that the program writes into it. Its seal follows the anchored
// one, so that the check tells the gap before it; a failure is the stop
// dialogue that CHKLOG shows for its own records.
void tellLogFellShort(const MadeNow& madeNow) {
  if (!LOGFILE.fallsShortOfItsAnchor()) return;
  const bool made = std::find(madeNow.begin(), madeNow.end(), &LOGFILE) != madeNow.end();
  LOGFILE.clearBuffer();
  LOG.MENUCHOICE = made ? kLogMadeAgain : kLogCutShort;
  LOG.ACCESSDATE = static_cast<std::int32_t>(today());
  LOG.ACCESSTIME = static_cast<std::int32_t>(clock());
  LOG.PROGRAMID = GLO.PROGRAMID.view();
  if (Status added = LOGFILE.ADD(); !added) stopDialogue("LOG: " + ERROR());
}

}  // namespace

void G_OPENFILES() {
  // The start-up screen: the whole display, blank, light grey on black. It
  // is drawn on the display itself rather than opened as a window, so that
  // it stays after the return until the caller blanks it.
  setColors(7, 0);
  blank();
  centred(12, mouseMessage(GLO.MOUSESTATUS));
  present();  // the message is seen as the beep sounds
  if (GLO.MOUSESTATUS != 0) beep();
  blank(25, 1, 1, kCols);

  refuseSharedOnNetwork();
  // Every file gets the key of its kind, and the settings keep no password.
  setOwnerPasswords(settings());
  forgetOwnerPasswords();
  MadeNow madeNow;
  for (RecordFile* file : {static_cast<RecordFile*>(&DIRECT), static_cast<RecordFile*>(&MISCNBRS),
                           static_cast<RecordFile*>(&REFERENC), static_cast<RecordFile*>(&ADDRESS),
                           static_cast<RecordFile*>(&APPTS)})
    openOwn(*file, madeNow);
  openShared(USER, false, madeNow);
  openShared(LOGFILE, true, madeNow);
  tellLogFellShort(madeNow);
}

}  // namespace quarv
