/*
 * Runs one clock for a whole animated floor and hands it to the floor's chunks, so they change
 * frames together. init joins the frame hub, each hub step goes through enter_frame to setFrame,
 * and setFrame wraps the clock and passes it to the chunks in `chunks`; destroy leaves the hub
 * again.
 */
#include "mining/renderer/AnimatedFloorRenderer.hpp"

#include <cmath>

#include "mining/renderer/AnimatedChunk.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::renderer {

AnimatedFloorRenderer::AnimatedFloorRenderer(const rt::Ref<tiles::TileMap>& map, int32_t layer,
                                             const rt::Ref<tiles::TileAnimation>& animation,
                                             const rt::Ref<rt::Function>& getNeighbors, double scale)
    : FloorRenderer(map, layer, getNeighbors, true, scale), animation(animation) {
  if (!animation) rt::throwString("Null Object Reference");
  frame = 0;
}

AnimatedFloorRenderer::~AnimatedFloorRenderer() = default;

void AnimatedFloorRenderer::init(const rt::Ref<rt::Event>& event) {
  FloorRenderer::init(event);
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

void AnimatedFloorRenderer::destroy(const rt::Ref<rt::Event>& event) {
  FloorRenderer::destroy(event);
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

// The chunk shares the floor's animation object, so the period computed here and the frame lookup
// there use the same lengths.
rt::Ref<tiles::render::ChunkRenderer> AnimatedFloorRenderer::createChunk(int32_t cx, int32_t cy) {
  return rt::make<AnimatedChunk>(map, cx, cy, layer, getNeighbors, animation, scale);
}

void AnimatedFloorRenderer::enter_frame(double dt) { setFrame(frame + dt); }

// A total length of 4 animation units gives a period of 24 hub units, since K is one sixth.
double AnimatedFloorRenderer::period() const {
  const auto& cdf = animation->cdf->items();
  return (cdf.empty() ? 0 : cdf.back()) / AnimatedChunk::K;
}

// With a period of 24, a clock of 50 wraps to 2 and a clock of -1 wraps to 23, so stepping
// backwards works too.
void AnimatedFloorRenderer::setFrame(double f) {
  const double p = period();
  // Only a positive finite period wraps; otherwise the clock runs on
  // unwrapped and the chunks show their last frame layer.
  if (p > 0 && std::isfinite(p)) f -= std::floor(f / p) * p;
  if (f == frame) return;  // a NaN is never equal, so it is passed on
  frame = f;
  rt::Ref<AnimatedFloorRenderer> hold(this);
  // This holds the map object, not a copy of its entries: the map outlives the loop even if
  // `chunks` is given another one.
  rt::Ref<rt::IntMap<rt::Ref<tiles::render::ChunkRenderer>>> all = chunks;
  for (const auto& e : *all)
    if (auto* c = dynamic_cast<AnimatedChunk*>(e.value.get())) c->updateFrame(frame);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::AnimatedFloorRenderer, "com.tamsinvoll.mining.renderer.AnimatedFloorRenderer",
            tiles::render::FloorRenderer)
void mining::renderer::AnimatedFloorRenderer::__reflect(rt::ClassBuilder<AnimatedFloorRenderer>& b) {
  using F = AnimatedFloorRenderer;
  // The arguments are map, layer, animation, getNeighbors and scale, in that order; a null scale
  // becomes 1.
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& sc = rt::arg(a, 4);
     return rt::make<F>(rt::arg(a, 0).cast<tiles::TileMap>(), rt::arg(a, 1).toInt(),
                        rt::arg(a, 2).cast<tiles::TileAnimation>(), rt::arg(a, 3).as<rt::Function>(),
                        sc.isNull() ? 1.0 : sc.toFloat());
   })
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("animation", &F::animation)
      .field("frame", &F::frame)
      .method("init", &F::init)
      .method("destroy", &F::destroy)
      .method("createChunk", &F::createChunk)
      .method("enter_frame", &F::enter_frame)
      .method("setFrame", &F::setFrame);
}
