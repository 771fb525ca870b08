/*
 * Draws the sea surface once, in the constructor, as a sprite holding a colour rectangle and, when
 * there is a usable image, a band above it. The band's height is kept in _height, which
 * enter_frame later uses to limit how far the layer may rise. The base class's frame step runs
 * first and the vertical position is then set over it.
 */
#include "mining/renderer/WaterRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "orvexfl/Assets.hpp"
#include "runtime/Trace.hpp"

namespace mining::renderer {

WaterRenderer::WaterRenderer(const rt::Ref<AreaRenderer>& area, const rt::String& image, int32_t max_depth,
                             int32_t background, int32_t offsetY)
    : ParallaxLayer(area, 1, 0, 1, nullptr, max_depth, nullptr) {
  const double P = Main::PSCALE;
  auto water = rt::make<platform::display::Sprite>();
  rt::Ref<platform::display::BitmapData> bmp;
  if (!image.isNull()) {
    bmp = orvexfl::Assets::getBitmapData(image);
    // A band that cannot be shown is left out; the colour body still is.
    if (bmp && bmp->get_width() <= 0) {
      RT_TRACE(rt::Dynamic("Warning: Water image '" + image + "' has no width"));
      bmp = nullptr;
    }
  }
  // The band fills rows 0 to h and the body starts at h, so without a band h is 0 and the body
  // begins at the sprite's own top.
  const int32_t h = bmp ? bmp->get_height() : 0;
  water->get_graphics()->beginFill(background, 1);
  water->get_graphics()->drawRect(-256 * P, h, 512 * P, 144 * P);
  water->get_graphics()->endFill();
  if (bmp) {
    auto band = rt::make<platform::display::Sprite>();
    band->get_graphics()->beginBitmapFill(bmp, nullptr, true);
    band->get_graphics()->drawRect(-256 * P, 0, 512 * P, h);
    band->get_graphics()->endFill();
    water->addChild(band);
  }
  water->set_y(offsetY);
  layer = water;
  addChild(water);
  _width = rt::floatToInt(256 * P);
  _height = h;
}

// With a band 40 high, a yRef of -100 gives y = -40: the band is just out of view and the body's
// top stays put.
void WaterRenderer::enter_frame(const rt::Ref<rt::Event>& event) {
  ParallaxLayer::enter_frame(event);
  double xRef = 0;
  double yRef = 0;
  referencePoint(xRef, yRef);
  // Once the view has sunk below the band the body stays at the top.
  set_y(std::isnan(yRef) ? yRef : std::max(yRef, -static_cast<double>(_height)));
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::WaterRenderer, "com.tamsinvoll.mining.renderer.WaterRenderer",
            mining::renderer::ParallaxLayer)
void mining::renderer::WaterRenderer::__reflect(rt::ClassBuilder<WaterRenderer>& b) {
  using C = WaterRenderer;
  b.ctor<rt::Ref<AreaRenderer>, rt::String, int32_t, int32_t, int32_t>().method("enter_frame", &C::enter_frame);
}
