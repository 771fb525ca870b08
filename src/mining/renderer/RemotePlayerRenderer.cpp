#include "mining/renderer/RemotePlayerRenderer.hpp"

#include "mining/world/Area.hpp"
#include "mining/Player.hpp"

namespace mining::renderer {

RemotePlayerRenderer::RemotePlayerRenderer(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}

rt::Ref<world::Area> RemotePlayerRenderer::get_area() const { return area.lock(); }
void RemotePlayerRenderer::init(const rt::Ref<rt::Event>& e) { PlayerObjectRenderer::init(e); }
void RemotePlayerRenderer::destroy(const rt::Ref<rt::Event>& e) { PlayerObjectRenderer::destroy(e); }
void RemotePlayerRenderer::advanceFrame(double delta) { PlayerObjectRenderer::advanceFrame(delta); }
void RemotePlayerRenderer::playIdle() { PlayerObjectRenderer::playIdle(); }
void RemotePlayerRenderer::playWalk(bool force) { PlayerObjectRenderer::playWalk(force); }
void RemotePlayerRenderer::setPos(int32_t, int32_t, int32_t, double) {}
void RemotePlayerRenderer::finishWalk() {}
void RemotePlayerRenderer::updatePaused(const rt::Dynamic&) {}
void RemotePlayerRenderer::changeLight(const rt::Dynamic&) { equipmentChanged(); }
void RemotePlayerRenderer::applyFacing(int32_t) {}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::RemotePlayerRenderer, "com.tamsinvoll.mining.renderer.RemotePlayerRenderer",
            mining::renderer::PlayerObjectRenderer)
void mining::renderer::RemotePlayerRenderer::__reflect(rt::ClassBuilder<RemotePlayerRenderer>& b) {
  using T = RemotePlayerRenderer;
  b.ctor<rt::Ref<mining::Player>>()
      .property("area", &T::get_area, nullptr)
      .field("loopEq", &T::loopEq)
      .field("advEq", &T::advEq)
      .field("_pause_flash_ct", &T::_pause_flash_ct)
      .field("nextScale", &T::nextScale)
      .method("setPos", &T::setPos)
      .method("finishWalk", &T::finishWalk)
      .method("updatePaused", &T::updatePaused, rt::opt(rt::Dynamic()))
      .method("changeLight", &T::changeLight, rt::opt(rt::Dynamic()));
}
