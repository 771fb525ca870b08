#pragma once
// The water surface of a sky with a sea: a body of one colour with an
// optional image band along its top, 512 x 144 times `Main.PSCALE` pixels so
// that it covers the widest zoomed-out view. It follows the area view one to
// one and, once the view has sunk below the band, stays at the top of the
// screen. Its looping sprite (`layer`) is the water sprite.
//
// A band image that cannot be loaded or has no width is logged and left out:
// the layer is the colour body alone.

#include <cstdint>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/ParallaxLayer.hpp"

namespace mining::renderer {

class WaterRenderer : public ParallaxLayer {
 public:
  RT_CLASS(WaterRenderer)

  WaterRenderer(const rt::Ref<AreaRenderer>& area, const rt::String& image, int32_t max_depth, int32_t background,
                int32_t offsetY);
  explicit WaterRenderer(rt::EmptyTag) : ParallaxLayer(rt::EmptyTag{}) {}

  void enter_frame(const rt::Ref<rt::Event>& event) override;
};

}  // namespace mining::renderer
