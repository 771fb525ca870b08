#pragma once
// Interim: the area map window's drawing of one structure, the only part of
// the window built so far. addStructure makes a fresh sprite of the
// structure (its definition's sprite, placed where the structure's own
// sprite stands) and adds it to the back layer for a back structure, else to the
// structure layer.

#include <cstdint>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::structure {
class Structure;
}

namespace mining::ui {

class MapWindow : public rt::Object {
 public:
  RT_CLASS(MapWindow)

  MapWindow() = default;

  static rt::Ref<platform::display::DisplayObject> addStructure(
      const rt::Ref<platform::display::DisplayObjectContainer>& structures,
      const rt::Ref<platform::display::DisplayObjectContainer>& back, const rt::Ref<structure::Structure>& s,
      int32_t mode);
};

}  // namespace mining::ui
