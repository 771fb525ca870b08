#pragma once
// The characters a player's name may hold. A name is shown in the chat, the
// prompts and the player list beside other players' names, so it may not
// hold what changes how text around it reads or what it looks like without
// being seen: controls (C0, C1, DEL, the line and paragraph separators),
// format characters (the bidirectional embeddings, overrides and isolates,
// the zero-width space, joiners and marks, the soft hyphen, the word
// joiner and invisible operators, the byte-order mark, interlinear
// annotation marks, tag characters and the other format characters),
// private-use characters, noncharacters and code points no Unicode version
// known to the C library assigns.

#include <cstdint>

namespace mining::network {

class PlayerName {
 public:
  // Whether the code point may stand in a name.
  static bool allowed(int32_t c);
  // Whether it is a format character (general category Cf).
  static bool isFormat(int32_t c);
  // Whether it is a private-use code point (Co).
  static bool isPrivateUse(int32_t c);
};

}  // namespace mining::network
