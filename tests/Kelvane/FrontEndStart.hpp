#pragma once
// The one way the program tests start a new game from the title screen, and
// the shift that keeps their later input in step with it.
//
// Every program test's script is written as if the game began with a confirm
// at frame 140 on the title screen ("140 key down Return" / "140 pad down a",
// let go at 143): that is `kLegacyStartKeys` / `kLegacyStartPad`. `migrate`
// replaces that start by the real one (`kNewGameKeys` / `kNewGamePad`) and
// moves every later entry, and the run's frame count (the screenshot is its
// last frame), by `kNewGameOffset`, the frames the real start takes beyond
// the old one. A script that does not begin with the old start is left as it
// is.
#include <cstdlib>
#include <sstream>
#include <string>

namespace front_end {

inline constexpr const char* kLegacyStartKeys = "140 key down Return\n143 key up Return\n";
inline constexpr const char* kLegacyStartPad = "140 pad down a\n143 pad up a\n";

// The new game from the title screen: "newgame" (the item focused when the
// title screen opens) confirmed opens the new-game list with its first slot
// focused; confirming that empty slot opens the appearance window (the core
// data has one new-game entry, so there is no entry list) with its first row
// focused; seven steps down reach its "ok", confirmed at frame 210; the game is loaded when the
// 60-frame fade to black has run. Keyboard and gamepad (the left stick: the
// d-pad is not a menu direction here).
inline std::string newGameScript(bool pad) {
  auto press = [pad](int t) {
    return pad ? std::to_string(t) + " pad down a\n" + std::to_string(t + 3) + " pad up a\n"
               : std::to_string(t) + " key down Return\n" + std::to_string(t + 3) + " key up Return\n";
  };
  std::string s = press(140) + press(165);
  for (int i = 0; i < 7; ++i) {
    const int t = 175 + 4 * i;
    s += pad ? std::to_string(t) + " pad axis lefty 1\n" + std::to_string(t + 2) + " pad axis lefty 0\n"
             : std::to_string(t) + " key down Down\n" + std::to_string(t + 2) + " key up Down\n";
  }
  return s + press(210);
}
inline const std::string kNewGameKeys = newGameScript(false);
inline const std::string kNewGamePad = newGameScript(true);
// Frames the real start takes beyond the legacy one: the confirm at 210
// instead of 140, and the fade before the load.
inline constexpr int kNewGameOffset = 130;

// Continuing the saved game from the title screen ("continue", the second
// item): the focus moved right and confirmed, which opens the continue list
// with its first slot (the game saved there) focused; confirming it fades to
// black and loads the game. The game runs from kContinueOffset frames after
// the legacy start's frame 140.
inline const std::string kContinueKeys =
    "140 key down Right\n142 key up Right\n150 key down Return\n153 key up Return\n"
    "175 key down Return\n178 key up Return\n";
inline const std::string kContinuePad =
    "140 pad axis leftx 1\n144 pad axis leftx 0\n150 pad down a\n153 pad up a\n175 pad down a\n178 pad up a\n";
inline constexpr int kContinueOffset = 95;

// Ending the program from the title screen shown at frame `t`: the focus
// moved right three times onto "exit", then confirmed.
inline std::string exitFromTitle(int t) {
  std::string s;
  for (int i = 0; i < 3; ++i)
    s += std::to_string(t + 10 * i) + " key down Right\n" + std::to_string(t + 10 * i + 2) + " key up Right\n";
  return s + std::to_string(t + 30) + " key down Return\n" + std::to_string(t + 32) + " key up Return\n";
}

// Every entry of the script at or after frame `from` moved by `by` frames
// (lines are "<frame> <event ...>"; other lines are kept as they are).
inline std::string shift(const std::string& script, int by, int from = 0) {
  std::istringstream in(script);
  std::string line, out;
  while (std::getline(in, line)) {
    char* end = nullptr;
    const long t = std::strtol(line.c_str(), &end, 10);
    if (end != line.c_str() && *end == ' ' && t >= from)
      out += std::to_string(t + by) + end + "\n";
    else
      out += line + "\n";
  }
  return out;
}

// Whether the script begins with the legacy start (keys or pad).
inline bool startsLegacy(const std::string& script) {
  for (const char* legacy : {kLegacyStartKeys, kLegacyStartPad})
    if (script.compare(0, std::string(legacy).size(), legacy) == 0) return true;
  return false;
}

// The script with its legacy start replaced by the real one and the rest shifted.
inline std::string migrate(const std::string& script) {
  if (!startsLegacy(script)) return script;
  const bool pad = script.compare(0, std::string(kLegacyStartPad).size(), kLegacyStartPad) == 0;
  const std::string rest = script.substr(std::string(pad ? kLegacyStartPad : kLegacyStartKeys).size());
  return std::string(pad ? kNewGamePad : kNewGameKeys) + shift(rest, kNewGameOffset);
}

// The frame count of a run of that (unmigrated) script once it is migrated.
inline int frames(const std::string& script, int n) { return startsLegacy(script) ? n + kNewGameOffset : n; }

}  // namespace front_end
