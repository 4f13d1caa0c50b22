// The values of a card that have no field of their own, kept in the
// record's memo as labelled lines that a user reads and an export turns
// back into their properties:
//
//   Work phone: +41 22 555 0102        TEL;TYPE=work:+41 22 555 0102
//   Birthday: 1970-05-04               BDAY:1970-05-04
//   Name: S\u00F8rensen;Bj\u00F8rn;;;  N:Sørensen;Bjørn;;;
//   X-SKYPE;TYPE=work: bjorn.s         X-SKYPE;TYPE=work:bjorn.s
//
// A text value shows as it is, a line break in it as \n and a backslash
// as \\; a structured value (N, ADR, ORG, NICKNAME, CATEGORIES and every
// property this table does not know) shows with its escapes as on the
// card. A character that the code page lacks is written \uXXXX
// (\UXXXXXXXX past U+FFFF), so the memo keeps the spelling the card had;
// so is a backslash before "u" and a blank that a memo line would drop.
// An entry longer than a memo line goes on on the next lines, each begun
// by one blank.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/vcard.h"

namespace quarv::adm {

// A property as a memo entry.
struct MemoEntry {
  std::string label;     // "Work phone", or the head "X-SKYPE;TYPE=work"
  std::string value;     // UTF-8, as the memo shows it (before the code page)
  std::string property;  // "TEL"
  int line = 0;          // of the property on its card; 0 for one read from a memo
};

// The entry for a property: labelled from the table, else headed by the
// property's name and parameters. A head is read back as a property only
// for an extension ("X-..."); another name this table does not know comes
// back as a line of the note, its text kept.
MemoEntry memoEntryOf(const VcardProperty& p);

// The memo entry's line in code page 437 ("Label: value"), before wrapping.
std::string memoLineOf(const MemoEntry& e);

// A memo line read back (code page 437, continuation lines joined) as an
// entry; nullopt when it is not one (a line of the card's note).
std::optional<MemoEntry> memoEntryFrom(std::string_view cp437);

// The property an entry stands for, as a content line's parts: ";TYPE=..."
// and the escaped value.
struct WrittenProperty {
  std::string name, params, value;
};
WrittenProperty propertyOf(const MemoEntry& e);

// The entry as the reader would have given it, for placing it into fields.
VcardProperty asProperty(const MemoEntry& e);

// The lines of a memo of `width`: the note lines (wrapped at blanks), then
// each entry (wrapped, each further line begun by one blank).
std::vector<std::string> memoLines(const std::vector<std::string>& note,
                                   const std::vector<std::string>& entryLines, int width);

// A memo as note lines and entries (code page 437 lines without their
// trailing blanks; the empty lines at the end left out).
struct ReadMemo {
  std::vector<std::string> note;
  std::vector<MemoEntry> entries;
};
ReadMemo readMemo(std::string_view cp437, int width);

}  // namespace quarv::adm
