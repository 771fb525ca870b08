#include "mining/renderer/PlayerObjectRenderer.hpp"

namespace mining::renderer {

void PlayerObjectRenderer::kill() {
  dying = true;
  ++kills;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerObjectRenderer, "com.tamsinvoll.mining.renderer.PlayerObjectRenderer",
            lerps::LerpSpriteBase)
void mining::renderer::PlayerObjectRenderer::__reflect(rt::ClassBuilder<mining::renderer::PlayerObjectRenderer>& b) {
  using T = mining::renderer::PlayerObjectRenderer;
  b.ctor<>().field("dying", &T::dying).field("kills", &T::kills).method("kill", &T::kill);
}
