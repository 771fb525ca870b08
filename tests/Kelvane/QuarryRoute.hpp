#pragma once
// Input shared by the program tests that play past the hamlet: the route of a
// new game to the quarry, a key tap, and a line typed into the developer
// console.
#include <string>

namespace quarry_route {

// New game, the warden's errand taken, her path to the hamlet and the
// hamlet's signpost on to the quarry, which leaves the miner beside the
// quarry's signpost (the last key is let go at frame 1033).
inline constexpr const char* kToTheQuarry =
    "140 key down Return\n143 key up Return\n200 key down Right\n219 key up Right\n"
    "260 key down Return\n262 key up Return\n400 key down Return\n403 key up Return\n"
    "450 key down Return\n453 key up Return\n560 key down Return\n563 key up Return\n"
    "620 key down Return\n622 key up Return\n740 key down Return\n743 key up Return\n"
    "800 key down S\n803 key up S\n830 key down Return\n833 key up Return\n"
    "900 key down Left\n906 key up Left\n940 key down Return\n943 key up Return\n"
    "1000 key down S\n1003 key up S\n1015 key down S\n1018 key up S\n1030 key down Return\n1033 key up Return\n";

// One key tapped (or held for `held` frames) at frame `t`.
inline std::string key(int t, const char* name, int held = 3) {
  return std::to_string(t) + " key down " + name + "\n" + std::to_string(t + held) + " key up " + name + "\n";
}

// The developer console (Ctrl+Shift+D) opened, the line typed (in pieces, as text input delivers at most 31
// bytes at a time), run with Return and closed again, which runs what it asked for.
inline std::string console(int t, const std::string& line) {
  auto toggle = [](int at) {
    return std::to_string(at) + " key down Left Ctrl\n" + std::to_string(at) + " key down Left Shift\n" +
           std::to_string(at + 1) + " key down D\n" + std::to_string(at + 3) + " key up D\n" + std::to_string(at + 4) +
           " key up Left Shift\n" + std::to_string(at + 4) + " key up Left Ctrl\n";
  };
  std::string s = toggle(t);
  t += 20;
  for (size_t i = 0; i < line.size(); i += 30, t += 2) s += std::to_string(t) + " text " + line.substr(i, 30) + "\n";
  s += key(t + 2, "Return");
  return s + toggle(t + 20);
}

}  // namespace quarry_route
