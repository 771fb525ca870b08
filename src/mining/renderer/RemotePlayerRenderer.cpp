#include "mining/renderer/RemotePlayerRenderer.hpp"

namespace mining::renderer {

RemotePlayerRenderer::RemotePlayerRenderer(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::RemotePlayerRenderer, "com.tamsinvoll.mining.renderer.RemotePlayerRenderer",
            mining::renderer::PlayerObjectRenderer)
void mining::renderer::RemotePlayerRenderer::__reflect(rt::ClassBuilder<RemotePlayerRenderer>& b) { b.ctor<>(); }
