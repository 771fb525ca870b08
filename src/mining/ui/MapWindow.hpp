#pragma once
// The map window of an area, centred on a point of it (pixels), with a
// title. addStructure makes a fresh sprite of the structure (its
// definition's sprite, placed where the structure's own sprite stands) and
// adds it to the back layer for a back structure, else to the structure
// layer; the map draws its structures with it.
//
// Interim: the window draws nothing (no tiles, structures, markers,
// scrolling or zoom): a plain modal window that "cancel" closes. It keeps
// its area (weakly), centre and title; while a test has set `opened`, every
// window made appends itself there.

#include "mining/ui/PlainWindow.hpp"
#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::structure {
class Structure;
}
namespace mining::world {
class Area;
}

namespace mining::ui {

class MapWindow : public PlainWindow {
 public:
  RT_CLASS(MapWindow)

  // (parent container, centre x, centre y in pixels, area, title).
  MapWindow(const rt::Ref<rt::Object>& container, double centerX, double centerY, const rt::Ref<world::Area>& area,
            const rt::Ref<orvex::common::mutables::Mutable>& title);

  double centerX = 0;
  double centerY = 0;
  rt::WeakRef<rt::Object> area;
  rt::Ref<orvex::common::mutables::Mutable> title;


  static rt::Ref<rt::Array<rt::Ref<MapWindow>>> opened;

  static rt::Ref<platform::display::DisplayObject> addStructure(
      const rt::Ref<platform::display::DisplayObjectContainer>& structures,
      const rt::Ref<platform::display::DisplayObjectContainer>& back, const rt::Ref<structure::Structure>& s,
      int32_t mode);
};

}  // namespace mining::ui
