#pragma once
// A fog layer over the game view: an image drawn at `alpha`, drifting by
// (dx, dy) per frame, limited to a tile rectangle when one is given.
// Interim: the image is shown once at the layer's origin; no drift, tiling
// or clipping yet (the parameters are kept).

#include "lerp/LerpSprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::effects {

class Fog : public lerps::LerpSprite {
 public:
  RT_CLASS(Fog)

  Fog(const rt::Ref<platform::display::DisplayObject>& renderer, const rt::String& image, double alpha, double dx,
      double dy, const rt::Ref<platform::geom::Rectangle>& rect);

  rt::String image;
  double dx = 0;
  double dy = 0;
  rt::Ref<platform::geom::Rectangle> rect;
};

}  // namespace mining::effects
