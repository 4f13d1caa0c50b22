// The small notices and the key redirection of the browse lists.
//
//   PAUSEMSG_    shows a one-line notice in a small window (a whole row for
//                a text too long for its frame) and waits for one key,
//                which becomes the last key; the window goes again
//   NORECS       the notice "No Records Available!"
//   EXTRAKEYS_   makes up to three keys arrive as Ctrl-Enter, Ctrl-Esc and
//                Esc (positions 1, 2, 3) for the rest of the run; the start-
//                up calls it with F10, F2 and F9
//
// They keep no files open and touch no records.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarv {

// text: up to 80 characters (the rest is not shown); count: always 1 in
// this program, and not looked at.
void PAUSEMSG_(std::string_view text, std::uint8_t count = 1);
void NORECS();

// For each position whose key is given: the key it redirected before is
// put back to itself, then the given key (unless 0) is redirected to the
// position's target. A position left out keeps its redirection.
void EXTRAKEYS_(std::optional<int> accept = std::nullopt, std::optional<int> reject = std::nullopt,
                std::optional<int> escape = std::nullopt);

}  // namespace quarv
