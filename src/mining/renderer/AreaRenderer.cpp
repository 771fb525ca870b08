#include "mining/renderer/AreaRenderer.hpp"

RT_REGISTER(mining::renderer::AreaRenderer, "com.tamsinvoll.mining.renderer.AreaRenderer", rt::EventDispatcher)
void mining::renderer::AreaRenderer::__reflect(rt::ClassBuilder<mining::renderer::AreaRenderer>& b) { b.ctor<>(); }
