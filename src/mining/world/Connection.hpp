#pragma once
// An exit between areas: the tile column (or row) where it starts, where it
// arrives, the target area id and whether it is horizontal; optional forced
// arrival coordinates.
//
// `enter` is what the player's movement calls when the player crosses the
// exit's edge line: nothing when the target is "stop"; else the player moves
// (toX - fromX) x 16 pixels along the exit's axis, or to the forced
// coordinates, into the target area (the player's `doTeleport`, called by
// name). Orbit exits override it.

#include <cstdint>
#include <optional>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace mining::world {

class Connection : public rt::Object {
 public:
  RT_CLASS(Connection)
  Connection(int32_t fromX, int32_t toX, const rt::String& area, bool horiz)
      : fromX(fromX), toX(toX), area(area), horiz(horiz) {}
  explicit Connection(rt::EmptyTag) {}

  int32_t fromX = 0;
  int32_t toX = 0;
  rt::String area;
  bool horiz = false;
  // Forced arrival coordinates; null when not given.
  rt::Dynamic forceX;
  rt::Dynamic forceY;

  virtual void enter(const rt::Ref<rt::Object>& player, double x, double y);
};

}  // namespace mining::world
