/*
 * Shows the hidden-block floor in step with the local player's `viewHidden` value. Requests for
 * visibility pass through `set_visible`, which combines them with that value, and the update
 * listener simply asks for true again. init attaches the listener and remembers its observable,
 * and destroy releases that same one.
 */
#include "mining/renderer/InvisibleFloorRenderer.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/InvisibleChunk.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/mutable/Mutable.hpp"

namespace mining::renderer {

InvisibleFloorRenderer::InvisibleFloorRenderer(const rt::Ref<tiles::TileMap>& map,
                                               const rt::Ref<tiles::TileAnimation>& animation)
    : AnimatedFloorRenderer(map, world::Area::FLAG_LAYER, animation, nullptr, 1.0) {}

InvisibleFloorRenderer::~InvisibleFloorRenderer() = default;

rt::Ref<orvex::common::mutables::Mutable> InvisibleFloorRenderer::localViewHidden() {
  rt::Ref<Main> main = Main::current();
  // The cast gives null both for a missing player and for one of another type, so both cases end
  // as "no hidden view".
  auto* player = main ? dynamic_cast<mining::Player*>(main->player.get()) : nullptr;
  return player ? player->viewHidden : nullptr;
}

bool InvisibleFloorRenderer::set_visible(bool v) {
  bool shown = false;
  if (v) {
    rt::Ref<orvex::common::mutables::Mutable> hidden = localViewHidden();
    if (hidden) {
      // The observable may hold null, which counts as off; it is tested before the conversion to
      // bool.
      rt::Dynamic value = hidden->get();
      shown = !value.isNull() && value.toBool();
    }
  }
  return AnimatedFloorRenderer::set_visible(shown);
}

void InvisibleFloorRenderer::updateHidden(const rt::Ref<rt::Event>&) { set_visible(true); }

void InvisibleFloorRenderer::init(const rt::Ref<rt::Event>& event) {
  // Settles the visibility before the base init runs, so the floor does not start out with a stale
  // state.
  updateHidden(nullptr);
  AnimatedFloorRenderer::init(event);
  watched_ = localViewHidden();
  if (watched_)
    watched_->addEventListener(orvex::common::mutables::Mutable::UPDATED,
                               rt::self(this, &InvisibleFloorRenderer::updateHidden));
}

void InvisibleFloorRenderer::destroy(const rt::Ref<rt::Event>& event) {
  AnimatedFloorRenderer::destroy(event);
  // Uses the remembered observable and does not look the player up again: by now `localViewHidden`
  // could answer another player's value, and the listener would stay on the old one.
  if (watched_)
    watched_->removeEventListener(orvex::common::mutables::Mutable::UPDATED,
                                  rt::self(this, &InvisibleFloorRenderer::updateHidden));
  watched_ = nullptr;
}

rt::Ref<tiles::render::ChunkRenderer> InvisibleFloorRenderer::createChunk(int32_t cx, int32_t cy) {
  return rt::make<InvisibleChunk>(map, cx, cy, layer, getNeighbors, animation, scale);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::InvisibleFloorRenderer, "com.tamsinvoll.mining.renderer.InvisibleFloorRenderer",
            mining::renderer::AnimatedFloorRenderer)
void mining::renderer::InvisibleFloorRenderer::__reflect(rt::ClassBuilder<InvisibleFloorRenderer>& b) {
  using F = InvisibleFloorRenderer;
  b.ctor<rt::Ref<tiles::TileMap>, rt::Ref<tiles::TileAnimation>>()
      .method("set_visible", &F::set_visible)
      .method("updateHidden", &F::updateHidden)
      .method("init", &F::init)
      .method("destroy", &F::destroy)
      .method("createChunk", &F::createChunk);
}
