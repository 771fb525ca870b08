#pragma once
// One placed glyph: its position (the top-left of its image, in pixels from
// the text's origin), the scale it was placed at, the caller's number for it
// and how many word wraps have carried it to a following line.
//
// While ROUND is true (from start-up) the placers snap positions to whole
// pixels with floor(v + 0.5).

#include <cmath>
#include <cstdint>

#include "orvex/text/Character.hpp"

namespace orvex::text {

class CharacterPos : public rt::Object {
 public:
  RT_CLASS(CharacterPos)

  CharacterPos(rt::Ref<Character> character, double x, double y, double scale, int32_t id, int32_t line)
      : character(std::move(character)), x(x), y(y), scale(scale), id(id), line(line) {}
  explicit CharacterPos(rt::EmptyTag) {}

  rt::Ref<Character> character;
  double x = 0;
  double y = 0;
  double scale = 0;
  int32_t id = 0;
  int32_t line = 0;

  static bool ROUND;

  // floor(v + 0.5) while ROUND is true, else v.
  static double round(double v) { return ROUND ? std::floor(v + 0.5) : v; }
};

}  // namespace orvex::text
