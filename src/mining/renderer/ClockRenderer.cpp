#include "mining/renderer/ClockRenderer.hpp"

RT_REGISTER(mining::renderer::ClockRenderer, "com.tamsinvoll.mining.renderer.ClockRenderer", rt::Object)
void mining::renderer::ClockRenderer::__reflect(rt::ClassBuilder<ClockRenderer>& b) {
  using C = ClockRenderer;
  b.ctor<rt::String, rt::String, rt::String, double>()
      .field("back", &C::back)
      .field("hand", &C::hand)
      .field("top", &C::top)
      .field("step", &C::step);
}
