#include "mining/renderer/SimplePlayerRenderer.hpp"

#include "mining/Player.hpp"

#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::renderer {

SimplePlayerRenderer::SimplePlayerRenderer(const rt::Ref<Player>& p, double, bool paused)
    : PlayerRendererBase(p), playPaused(paused) {}

void SimplePlayerRenderer::init(const rt::Ref<rt::Event>& e) { PlayerRendererBase::init(e); }
void SimplePlayerRenderer::destroy(const rt::Ref<rt::Event>& e) { PlayerRendererBase::destroy(e); }
void SimplePlayerRenderer::advanceFrame(double delta) { PlayerRendererBase::advanceFrame(delta); }
void SimplePlayerRenderer::setMovement(const rt::String&, double) {}
void SimplePlayerRenderer::_handle_frame(const rt::Dynamic&) {}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::SimplePlayerRenderer, "com.tamsinvoll.mining.renderer.SimplePlayerRenderer",
            mining::renderer::PlayerRendererBase)
void mining::renderer::SimplePlayerRenderer::__reflect(rt::ClassBuilder<SimplePlayerRenderer>& b) {
  using T = SimplePlayerRenderer;
  b.ctor<rt::Ref<mining::Player>, double, bool>()
      .field("movement", &T::movement)
      .field("movementAppend", &T::movementAppend)
      .field("movement_frame", &T::movement_frame)
      .field("movement_df", &T::movement_df)
      .field("playPaused", &T::playPaused)
      .method("setMovement", &T::setMovement)
      .method("_handle_frame", &T::_handle_frame, rt::opt(rt::Dynamic()));
}
