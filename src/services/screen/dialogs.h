// The dialogues of the services layer: the help window and the stop
// dialogue.
//
// Help. setHelpFile() names the help file once (the program names
// "QUARV.HLP"); from then on F1 in any ACCEPT shows the help topic of the
// current screen (Screen::help) in a window, waits for a key and puts the
// screen back. A screen without a topic, or a topic the file lacks, shows
// nothing. The file is plain text, read when F1 first needs it:
//
//   LINE             MEANING
//   ; text           a comment, anywhere (only in column 1)
//   [NAME]           starts the topic NAME (letters, digits, '_'; any case)
//   any other line   a line of the topic's text, as written (UTF-8; shown
//                    in code page 437); blank lines at a topic's end are
//                    dropped
//
// A topic shows in a framed window (black on cyan, title " Help ") as
// wide as its longest line and as high as its lines allow, at most 76
// columns by 21 rows; a longer topic scrolls with Up, Down, PgUp and PgDn,
// and any other key closes the window.
//
// The file is read under the name given (the program gives the path that
// its search of the data, program and share folders found).
//
// Stop dialogue. stopDialogue(text) opens a window that shows
// "Program Stop  " followed by the text in single quotes, and "Press Esc to
// quit program, Enter to continue". Esc and Ctrl-Esc end the program
// through endProgram(0) (a stop chosen by the user is a normal end; a fatal
// error ends through CHKERR with 1 instead); Enter and Ctrl-Enter close the
// window and return; other keys beep and the dialogue keeps waiting. The
// last key is left as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarv {

void setHelpFile(std::string_view name);
// Show a topic as F1 does; false (nothing shown) when there is no such
// topic or no help file.
bool showHelp(std::string_view topic);

void stopDialogue(std::string_view text);

// The topics of a help file's text: name (in capitals) and lines.
struct HelpTopic {
  std::string name;
  std::vector<std::string> lines;
};
std::vector<HelpTopic> parseHelp(std::string_view fileText);

}  // namespace quarv
