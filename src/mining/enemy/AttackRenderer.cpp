#include "mining/enemy/AttackRenderer.hpp"

namespace mining::enemy {

AttackRenderer::AttackRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend)
    : TileAnimationRenderer(tile, speed, allowAppend) {}

void AttackRenderer::playIdle() {
  ++idlePlays;
  loop = true;
  if (!idle.isNull()) setAnimation(idle, 0, 0);
}

void AttackRenderer::finish() {
  rt::Ref<rt::Function> done = onComplete;
  onComplete = nullptr;
  if (done) rt::callFunction(rt::Dynamic(done), {});
}

RT_REGISTER(AttackRenderer, "com.tamsinvoll.mining.enemy.AttackRenderer", tiles::render::TileAnimationRenderer)
void AttackRenderer::__reflect(rt::ClassBuilder<AttackRenderer>& b) {
  b.ctor<rt::Ref<rt::Object>, double, bool>(rt::opt(true))
      .field("loop", &AttackRenderer::loop)
      .field("onComplete", &AttackRenderer::onComplete)
      .field("idle", &AttackRenderer::idle)
      .field("idlePlays", &AttackRenderer::idlePlays)
      .method("playIdle", &AttackRenderer::playIdle)
      .method("finish", &AttackRenderer::finish);
}

}  // namespace mining::enemy
