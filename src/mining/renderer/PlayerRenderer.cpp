#include "mining/renderer/PlayerRenderer.hpp"

#include "mining/Player.hpp"
#include "runtime/Mutex.hpp"

namespace mining::renderer {

int32_t PlayerRenderer::max_overweight = 0;

PlayerRenderer::PlayerRenderer(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}

void PlayerRenderer::doPump() { ++pumps; }

double PlayerRenderer::set_scaleX(double value) {
  const double v = PlayerObjectRenderer::set_scaleX(value);
  if (rt::Ref<Player> p = player.lock(); p && p->mutex) {
    rt::Mutex::Lock hold(*p->mutex);
    p->__setFacing(v, (p->__flags & 2) != 0);
  }
  return v;
}

// ==== frame ====
// ==== end frame ====

// ==== movement ====
// ==== end movement ====

// ==== death ====
// ==== end death ====

// ==== mining ====
// ==== end mining ====

// ==== melee ====
// ==== end melee ====

// ==== use ====
// ==== end use ====

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerRenderer, "com.tamsinvoll.mining.renderer.PlayerRenderer",
            mining::renderer::PlayerObjectRenderer)
void mining::renderer::PlayerRenderer::__reflect(rt::ClassBuilder<PlayerRenderer>& b) {
  using C = PlayerRenderer;
  b.ctor<>()
      .staticField("max_overweight", &C::max_overweight)
      .field("pumps", &C::pumps)
      .method("doPump", &C::doPump);
  // ==== reflect frame ====
  // ==== end reflect frame ====
  // ==== reflect movement ====
  // ==== end reflect movement ====
  // ==== reflect death ====
  // ==== end reflect death ====
  // ==== reflect mining ====
  // ==== end reflect mining ====
  // ==== reflect melee ====
  // ==== end reflect melee ====
  // ==== reflect use ====
  // ==== end reflect use ====
}
