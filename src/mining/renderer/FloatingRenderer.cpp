#include "mining/renderer/FloatingRenderer.hpp"

namespace mining::renderer {

FloatingRenderer::FloatingRenderer(int32_t line, const rt::Ref<rt::Object>& tile, const rt::String& name,
                                   double speed, bool loop, const rt::Ref<rt::Function>& onComplete, double anchorX,
                                   double anchorY)
    : PlayAnimation(tile, name, speed, loop, onComplete, anchorX, anchorY), waterLine(line) {}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::FloatingRenderer, "com.tamsinvoll.mining.renderer.FloatingRenderer",
            tiles::render::PlayAnimation)
void mining::renderer::FloatingRenderer::__reflect(rt::ClassBuilder<FloatingRenderer>& b) {
  using T = FloatingRenderer;
  b.ctor<int32_t, rt::Ref<rt::Object>, rt::String, double, bool, rt::Ref<rt::Function>, double, double>(
       rt::opt(0.0), rt::opt(0.0))
      .field("waterLine", &T::waterLine);
}
