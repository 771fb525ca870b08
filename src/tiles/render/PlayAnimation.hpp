#pragma once
// An animation player: a tile animation renderer that plays its animation.
// This build has only the class (the modal transitions tell players apart
// by it); the playing comes with the tile engine.

#include "tiles/render/TileAnimationRenderer.hpp"

namespace tiles::render {

class PlayAnimation : public TileAnimationRenderer {
 public:
  RT_CLASS(PlayAnimation)

  using TileAnimationRenderer::TileAnimationRenderer;
};

}  // namespace tiles::render
