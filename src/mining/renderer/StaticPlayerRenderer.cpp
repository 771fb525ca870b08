#include "mining/renderer/StaticPlayerRenderer.hpp"

#include "mining/Player.hpp"

namespace mining::renderer {

StaticPlayerRenderer::StaticPlayerRenderer(const rt::Ref<Player>& p, double fps) : SimplePlayerRenderer(p, fps, true) {}

void StaticPlayerRenderer::init(const rt::Ref<rt::Event>&) {}
void StaticPlayerRenderer::destroy(const rt::Ref<rt::Event>&) {}
void StaticPlayerRenderer::handle_frame(const rt::Dynamic&) {}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::StaticPlayerRenderer, "com.tamsinvoll.mining.renderer.StaticPlayerRenderer",
            mining::renderer::SimplePlayerRenderer)
void mining::renderer::StaticPlayerRenderer::__reflect(rt::ClassBuilder<StaticPlayerRenderer>& b) {
  using T = StaticPlayerRenderer;
  b.ctor<rt::Ref<mining::Player>, double>().method("handle_frame", &T::handle_frame, rt::opt(rt::Dynamic()));
}
