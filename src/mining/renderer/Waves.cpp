/*
 * Builds or reuses a repeated wave strip, then slides it sideways each visible frame. The
 * constructor takes the strip from the cache or makes it, and places it on top of the water.
 * enter_frame advances _x and turns it into the strip's position, from which getWaveHeight works
 * out its answer, so heights follow what is drawn.
 */
#include "mining/renderer/Waves.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/renderer/WaterRenderer.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

rt::Ref<rt::StringMap<rt::Ref<_WaterRenderer::Data>>> Waves::cache;

Waves::Waves(const rt::Ref<AreaRenderer>& area, const rt::String& image, int32_t wave_height, double speed,
             const rt::Ref<WaterRenderer>& water)
    : ParallaxLayer(area, 1, 0, 1, nullptr, 1, nullptr), speed(speed), wave_height(wave_height) {
  if (!cache) cache = rt::make<rt::StringMap<rt::Ref<_WaterRenderer::Data>>>();
  const int32_t W = 256 * Main::PSCALE;
  rt::Ref<_WaterRenderer::Data> d;
  if (!image.isNull())
    if (const rt::Ref<_WaterRenderer::Data>* found = cache->find(image)) d = *found;
  if (!d) {
    rt::Ref<platform::display::BitmapData> bmp;
    if (!image.isNull()) bmp = orvexfl::Assets::getBitmapData(image);
    // Without an image of some width there is no period to repeat: the
    // layer is left empty (and stays hidden) instead of dividing by 0.
    if (!bmp || bmp->get_width() <= 0) {
      // A missing file has been reported by the asset loader already.
      if (image.isNull())
        RT_TRACE(rt::Dynamic(rt::String("Warning: Wave layer without image")));
      else if (bmp)
        RT_TRACE(rt::Dynamic("Warning: Wave image '" + image + "' has no width"));
      _width = 0;
      _height = 0;
      return;
    }
    const int32_t w = bmp->get_width();
    // n is W / w rounded up. With W = 512 and w = 100, n is 6 and the strip is 512 + 600 + 100 =
    // 1212 wide: the view, whole periods for the loop, and one spare period to slide through.
    const int32_t n = (W + w - 1) / w;
    d = rt::make<_WaterRenderer::Data>(platform::display::BitmapData::strip(bmp, W + n * w + w), w);
    // Reached only with a loaded image, so image is not null here; a failed image is not stored
    // and is tried again by the next layer that names it.
    cache->set(image, d);
  }
  waves = rt::make<platform::display::Bitmap>(d->bitmap);
  move = d->move;
  // Read once: the strip's bottom edge is set on the water sprite's top, or on 0 without water.
  const double top = water && water->layer ? water->layer->get_y() : 0;
  waves->set_y(top - d->bitmap->get_height());
  layer = rt::make<platform::display::Sprite>();
  layer->addChild(waves);
  addChild(layer);
  _width = d->bitmap->get_width() - W - move;
  _height = 0;
  _x = 0;
}

void Waves::init(const rt::Ref<rt::Event>& event) { ParallaxLayer::init(event); }

void Waves::enter_frame(const rt::Ref<rt::Event>& event) {
  double xRef = 0;
  double yRef = 0;
  referencePoint(xRef, yRef);
  // A hidden strip returns before _x changes, so the waves stand still until they come into view
  // again.
  if (!waves || -waves->get_y() - tiles::Tile::SIZE > yRef) {
    set_visible(false);
    return;
  }
  set_visible(true);
  ParallaxLayer::enter_frame(event);
  referencePoint(xRef, yRef);
  set_y(yRef);
  _x += speed * orvexfl::OrvexFL::frameTime;
  // Whole periods are taken off either way, so the offset stays within
  // [0, move] whichever way the strip slides.
  if (_x > move) _x -= move * std::floor(_x / move);
  // With move = 100, an _x of 250 becomes 50 above, and an _x of -30 becomes 70 here, since
  // floor(-0.3) is -1.
  if (_x < 0) _x -= move * std::floor(_x / move);
  waves->set_x(std::floor(_x + 0.5) - _width - move);
}

// The distance from x to the strip is reduced to a phase within one period, with floor so that
// negative distances work too. With move = 100 and wave_height = 8, c = -30 gives phase 70, 20
// away from the middle, so -3.2, or 0.8 with center.
double Waves::getWaveHeight(double x, bool center) {
  if (!waves || move <= 0) return 0;
  const double c = waves->get_x() + get_x() - x;
  const double k = std::floor(c / move);
  double h = std::fabs(c - k * move - move * 0.5) * -2 * wave_height / move;
  if (center) h += wave_height * 0.5;
  return h;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::Waves, "com.tamsinvoll.mining.renderer.Waves", mining::renderer::ParallaxLayer)
void mining::renderer::Waves::__reflect(rt::ClassBuilder<Waves>& b) {
  using C = Waves;
  b.ctor<rt::Ref<AreaRenderer>, rt::String, int32_t, double, rt::Ref<WaterRenderer>>(rt::opt(0.25),
                                                                                      rt::opt(nullptr))
      .field("waves", &C::waves)
      .field("speed", &C::speed)
      .field("move", &C::move)
      .field("_x", &C::_x)
      .field("wave_height", &C::wave_height)
      .staticField("cache", &C::cache)
      .method("init", &C::init)
      .method("enter_frame", &C::enter_frame)
      .method("getWaveHeight", &C::getWaveHeight, rt::opt(false));
}
