/*
 * Makes an animated sprite ride the background's waves. Construction derives two numbers from the
 * tile, a sampling offset and a constant lift, and the frame handler adds the current wave height
 * to the lift to set y. init hooks that handler to the stage and destroy unhooks it, so the two
 * calls belong together.
 */
#include "mining/renderer/FloatingRenderer.hpp"

#include <cmath>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/Waves.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace mining::renderer {

FloatingRenderer::FloatingRenderer(double line, const rt::Ref<rt::Object>& tile, const rt::String& name,
                                   double speed, bool loop, const rt::Ref<rt::Function>& onComplete, double anchorX,
                                   double anchorY)
    : PlayAnimation(tile, name, speed, loop, onComplete, anchorX, anchorY) {
  const rt::Dynamic drawer(tile);
  offsetX = tile ? orvexfl::TileDrawer::widthOf(drawer, 0, 0) * 0.5 : 0;
  // Without a tile only `line` remains. With a height of 40, an anchorY of 0.5 and a line of 3,
  // the lift is 40 * 0.5 + 3 = 23.
  waterLine = (tile ? orvexfl::TileDrawer::heightOf(drawer, 0, 0) : 0) * anchorY + line;
}

void FloatingRenderer::init(const rt::Ref<rt::Event>& event) {
  PlayAnimation::init(event);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, rt::self(this, &FloatingRenderer::handle_frame),
                                           false, -1);
  // Called once by hand so the sprite sits at its water height before the next frame event
  // arrives; the handler ignores its argument, so null will do.
  handle_frame(nullptr);
}

void FloatingRenderer::destroy(const rt::Ref<rt::Event>& event) {
  PlayAnimation::destroy(event);
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                              rt::self(this, &FloatingRenderer::handle_frame));
}

void FloatingRenderer::handle_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<platform::display::DisplayObjectContainer> parent = get_parent();
  if (!parent) return;
  const double x = get_x() + parent->get_x();
  double h = 0;
  if (rt::Ref<Parallax> bg = Parallax::instance)
    if (rt::Ref<Waves> waves = bg->waves) h = waves->getWaveHeight(offsetX + x, false);
  // Adding 0.5 before the floor rounds to the nearest whole number: a lift of 12 and a wave of 2.7
  // sum to 15.2, so y becomes -15.
  set_y(-std::floor(waterLine + h + 0.5));
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::FloatingRenderer, "com.tamsinvoll.mining.renderer.FloatingRenderer",
            tiles::render::PlayAnimation)
void mining::renderer::FloatingRenderer::__reflect(rt::ClassBuilder<FloatingRenderer>& b) {
  using T = FloatingRenderer;
  b.ctor<double, rt::Ref<rt::Object>, rt::String, double, bool, rt::Ref<rt::Function>, double, double>(
       rt::opt(0.0), rt::opt(0.0))
      .field("offsetX", &T::offsetX)
      .field("waterLine", &T::waterLine)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("handle_frame", &T::handle_frame);
}
