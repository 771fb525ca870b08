#pragma once
// A tile animation that glows: it draws with the blend manager's source-alpha
// factor at ONE (GlowSprite::makeGlow), so where it draws it raises the
// frame's alpha channel, which the darkness pass reads as light; it stays
// visible in the dark. Used for tool animations whose graphic asks to glow.

#include "runtime/ClassBuilder.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::renderer {

class GlowTileRenderer : public tiles::render::TileAnimationRenderer {
 public:
  RT_CLASS(GlowTileRenderer)

  GlowTileRenderer(const rt::Ref<rt::Object>& tile, double fps);

  void __renderGL(platform::render::RenderSession& rs) override;
  // The container's own drawing of the sprite and its children.
  void superRenderGL(platform::render::RenderSession& rs);
};

}  // namespace mining::renderer
