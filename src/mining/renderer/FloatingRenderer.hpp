#pragma once
// The animation player of a structure that floats on water ("renderer" =
// "floating"): every stage frame, after the ordinary frame listeners
// (priority -1), it sets its height so that it rides the background's water
// waves: y = -floor(waterLine + h + 0.5), h the wave height at the point
// `offsetX` right of its place in its parent's parent (0 without a
// background or without waves). Without a parent it keeps its y; it never
// changes its x.
//
// `waterLine` is the constant lift: the tile's height times the vertical
// alignment plus the definition's "waterLine".

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::renderer {

class FloatingRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(FloatingRenderer)

  FloatingRenderer(double waterLine, const rt::Ref<rt::Object>& tile, const rt::String& name, double speed,
                   bool loop, const rt::Ref<rt::Function>& onComplete, double anchorX = 0, double anchorY = 0);

  // Half the tile's width: where the wave height is sampled, right of x.
  double offsetX = 0;
  double waterLine = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void handle_frame(const rt::Ref<rt::Event>& event);
};

}  // namespace mining::renderer
