#pragma once
// The icon a HUD button shows for a tile: the tile's still icon, or, with an
// animation name, that animation looping at 10 frames a second.

#include "platform/display/DisplayObject.hpp"
#include "runtime/String.hpp"

namespace mining::ui {

class TileIcon {
 public:
  // Null for an unknown tile (Tile.get logs the missing name).
  static rt::Ref<platform::display::DisplayObject> make(const rt::String& tile, const rt::String& anim);
};

}  // namespace mining::ui
