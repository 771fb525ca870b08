#pragma once
// The sprite that holds content in a logical area of fixed size: it reports
// `_width` x `_height` as its size (whatever its content measures) and keeps
// its content in numbered layers. Its own children are the layers, index 0
// at the bottom, each a plain Sprite made on demand by addDisplay.
//
// addDisplay(d, layer, bottom): appends empty sprites until layers 0..layer
// exist, takes the child at `layer` (a child that is not a Sprite fails with
// "Invalid Cast"; a negative layer fails with "Index out of bounds"), and
// puts d on top of it, or at its index 0 when `bottom`. A d that has a
// parent moves.

#include <cstdint>

#include "orvexfl/Container.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class ContainerSprite : public platform::display::Sprite, public Container {
 public:
  RT_CLASS(ContainerSprite)

  ContainerSprite(double w, double h);
  ContainerSprite() = default;

  double _width = 0;
  double _height = 0;

  double getWidth() override { return _width; }
  double getHeight() override { return _height; }
  rt::Ref<platform::display::DisplayObject> addDisplay(const rt::Ref<platform::display::DisplayObject>& d,
                                                       int32_t layer, bool bottom = false) override;
  rt::Ref<platform::geom::Point> globalToLocal(const rt::Ref<platform::geom::Point>& p) override {
    return platform::display::DisplayObject::globalToLocal(p);
  }
};

}  // namespace orvexfl
