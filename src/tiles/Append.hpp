#pragma once
// An animation attached to another one, read from an "append" element: the
// tile and animation it shows, its anchor (multiples of the attached tile's
// size), whether it lies behind the frames, its pixel offset, mirroring and
// colour.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace tiles {

class Append : public rt::Object {
 public:
  RT_CLASS(Append)

  explicit Append(const rt::Ref<rt::Xml>& element);

  rt::String tile;
  rt::String animation;
  double offsetX = 0;
  double offsetY = 0;
  bool behind = false;
  double x = 0;
  double y = 0;
  bool flip = false;
  rt::String color;
  double colorScale = 1;
};

}  // namespace tiles
