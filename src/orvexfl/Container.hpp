#pragma once
// A layered logical display area of fixed size: the application's picture
// container, windows' parents, framebuffer sprites. An interface, implemented
// by display objects next to their platform base (ContainerSprite); its class
// record ("com.tamsinvoll.orvexfl.Container") is what they name in
// `.implements(...)`.

#include <cstdint>

#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class Container {
 public:
  virtual ~Container() = default;

  // Logical size of the area.
  virtual double getWidth() = 0;
  virtual double getHeight() = 0;
  // Adds `d` to the layer `layer` (creating missing layers), on top of the
  // layer's content or under it when `bottom`; returns `d`.
  virtual rt::Ref<platform::display::DisplayObject> addDisplay(const rt::Ref<platform::display::DisplayObject>& d,
                                                               int32_t layer, bool bottom = false) = 0;
  // Stage coordinates to the area's coordinates.
  virtual rt::Ref<platform::geom::Point> globalToLocal(const rt::Ref<platform::geom::Point>& p) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Container>& b);
};

}  // namespace orvexfl
