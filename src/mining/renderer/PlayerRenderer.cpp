#include "mining/renderer/PlayerRenderer.hpp"

#include "runtime/Trace.hpp"

namespace mining::renderer {

int32_t PlayerRenderer::max_overweight = 0;

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerRenderer, "com.tamsinvoll.mining.renderer.PlayerRenderer", rt::Object)
void mining::renderer::PlayerRenderer::__reflect(rt::ClassBuilder<PlayerRenderer>& b) {
  using C = PlayerRenderer;
  b
      .staticField("max_overweight", &C::max_overweight);
  (void)sizeof(C);
}
