/*
 * Registers the strip record for reflection, with its two-argument constructor and both fields
 * under their own names.
 */
#include "mining/renderer/WaterRendererData.hpp"

RT_REGISTER(mining::renderer::_WaterRenderer::Data, "com.tamsinvoll.mining.renderer._WaterRenderer.Data", rt::Object)
void mining::renderer::_WaterRenderer::Data::__reflect(rt::ClassBuilder<Data>& b) {
  using C = Data;
  b.ctor<rt::Ref<platform::display::BitmapData>, int32_t>().field("bitmap", &C::bitmap).field("move", &C::move);
}
