#pragma once

// How long a message stays in the window's status line unless the user
// closes it (the close button or Esc). Long enough to be read in full, and
// longer for what the user may have to act on.
namespace StatusTimes {

// Every message: a finished move or remover, a hint, a note.
inline constexpr double note = 20;
// A failure or a refusal: what did not happen and why.
inline constexpr double failure = 30;

} // namespace StatusTimes
