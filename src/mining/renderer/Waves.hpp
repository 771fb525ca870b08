#pragma once
// The wave strip of a sky with a sea: the wave image repeated into one long
// bitmap (built once per image and shared through `cache`) that slides
// sideways by `speed` per frame-hub time unit along the top of the water
// surface. `getWaveHeight` answers how high the wave surface stands at a
// horizontal position, a triangle wave of period `move` moving with the
// strip; floating things bob on it.
//
// The slide offset `_x` wraps by whole periods in both directions, so a
// negative speed slides the other way for ever. A wave image that cannot be
// loaded or has no width builds no strip: the layer is logged, holds no
// content, stays hidden, and answers a wave height of 0.

#include <cstdint>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/ParallaxLayer.hpp"
#include "mining/renderer/WaterRendererData.hpp"
#include "platform/display/Bitmap.hpp"

namespace mining::renderer {

class WaterRenderer;

class Waves : public ParallaxLayer {
 public:
  RT_CLASS(Waves)

  Waves(const rt::Ref<AreaRenderer>& area, const rt::String& image, int32_t wave_height, double speed,
        const rt::Ref<WaterRenderer>& water);
  explicit Waves(rt::EmptyTag) : ParallaxLayer(rt::EmptyTag{}) {}

  // The strip, the only child of the looping sprite; null without an image.
  rt::Ref<platform::display::Bitmap> waves;
  double speed = 0;
  // Width of the wave image: the period of the strip and of the wave height.
  int32_t move = 0;
  // Slide offset of the strip, kept within [0, move].
  double _x = 0;
  int32_t wave_height = 0;

  // Image file name -> strip, kept for the whole run.
  static rt::Ref<rt::StringMap<rt::Ref<_WaterRenderer::Data>>> cache;

  void init(const rt::Ref<rt::Event>& event) override;
  void enter_frame(const rt::Ref<rt::Event>& event) override;
  // Height of the wave surface at x (in the coordinates of the layer's
  // parent): 0 mid-period, -wave_height at the period's ends; with center
  // shifted up by half a wave height.
  double getWaveHeight(double x, bool center = false);
};

}  // namespace mining::renderer
