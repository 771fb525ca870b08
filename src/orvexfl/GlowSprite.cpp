/*
 * Wraps the inherited drawing in a change of the shared alpha factor: __renderGL hands
 * superRenderGL to makeGlow, which switches the factor, runs the callback and switches back
 * through a local object's destructor.
 */
#include "orvexfl/GlowSprite.hpp"

#include "platform/render/BlendModeManager.hpp"
#include "platform/render/RenderSession.hpp"

namespace orvexfl {

using platform::render::BlendModeManager;

void GlowSprite::superRenderGL(platform::render::RenderSession& rs) { DisplayObjectContainer::__renderGL(rs); }

void GlowSprite::__renderGL(platform::render::RenderSession& rs) {
  makeGlow([this](platform::render::RenderSession& r) { superRenderGL(r); }, rs);
}

void GlowSprite::makeGlow(const std::function<void(platform::render::RenderSession&)>& render,
                          platform::render::RenderSession& rs) {
  // Content batched earlier must be drawn before the factor changes, or it would glow too.
  rs.spriteBatch.flush();
  BlendModeManager::ALPHA_VALUE = 1;  // GL_ONE
  rs.blendModeManager.setBlendMode(BlendModeManager::NONE);
  struct Back {
    platform::render::RenderSession& rs;
    ~Back() {
      // Flushing comes first, so that glow content still in the batch is drawn with factor 1.
      rs.spriteBatch.flush();
      BlendModeManager::ALPHA_VALUE = 0;  // GL_ZERO
      rs.blendModeManager.setBlendMode(BlendModeManager::NONE);
    }
  } back{rs};
  render(rs);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::GlowSprite, "com.tamsinvoll.orvexfl.GlowSprite", platform::display::Sprite)
void orvexfl::GlowSprite::__reflect(rt::ClassBuilder<GlowSprite>& b) { b.ctor<>(); }
