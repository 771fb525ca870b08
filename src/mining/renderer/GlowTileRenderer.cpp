/*
 * Draws a tile animation through `GlowSprite::makeGlow`, handing it the ordinary drawing as a
 * callback.
 */
#include "mining/renderer/GlowTileRenderer.hpp"

#include "orvexfl/GlowSprite.hpp"

namespace mining::renderer {

GlowTileRenderer::GlowTileRenderer(const rt::Ref<rt::Object>& tile, double fps) : TileAnimationRenderer(tile, fps) {}

void GlowTileRenderer::__renderGL(platform::render::RenderSession& rs) {
  orvexfl::GlowSprite::makeGlow([this](platform::render::RenderSession& r) { superRenderGL(r); }, rs);
}

// The base class is named explicitly: a plain virtual call to `__renderGL` would come back to the
// override above and recurse without end.
void GlowTileRenderer::superRenderGL(platform::render::RenderSession& rs) { TileAnimationRenderer::__renderGL(rs); }

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::GlowTileRenderer, "com.tamsinvoll.mining.renderer.GlowTileRenderer",
            tiles::render::TileAnimationRenderer)
void mining::renderer::GlowTileRenderer::__reflect(rt::ClassBuilder<GlowTileRenderer>& b) {
  b.ctor<rt::Ref<rt::Object>, double>();
}
