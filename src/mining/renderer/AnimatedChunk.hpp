#pragma once
// One chunk of an animated floor. The chunk keeps one child sprite per frame
// of its animation (a frame layer: a GlowSprite for a glowing frame, else a
// plain sprite) and draws its tiles into every frame layer at each redraw,
// frame i's layer from each tile's sheet cell moved by that frame's column
// and row. The floor's clock then only switches which frame layer is
// visible, so animating never redraws a tile. Exactly the layer at `current`
// is visible; the chunk draws nothing into its own graphics.
//
// Tint: with a "color" text on the animation (hexadecimal, read up to its
// first non-digit; no leading digit gives 0) or a colour scale other than 1,
// the chunk's red, green and blue multipliers are each channel times
// colorScale / 255; otherwise the colour transform is left alone.

#include <cstdint>

#include "tiles/TileAnimation.hpp"
#include "tiles/render/ChunkRenderer.hpp"

namespace mining::renderer {

class AnimatedChunk : public tiles::render::ChunkRenderer {
 public:
  RT_CLASS(AnimatedChunk)

  // The animation time units per frame-hub unit: an animation frame of
  // length 1 lasts 6 hub units.
  static constexpr double K = 0.16666666666666666;

  AnimatedChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation,
                double scale);
  ~AnimatedChunk() override;

  int32_t current = 0;
  rt::Ref<tiles::TileAnimation> animation;

  // Redraws every frame layer (blank for an invisible frame) and clears `dirty`.
  void update() override;
  // Shows the frame layer of the floor clock f (hub units): the last frame
  // from the animation's total length on, else the first frame whose running
  // length reaches f * K.
  void updateFrame(double f);

  // The frame index for the floor clock f (what updateFrame shows).
  int32_t frameIndexFor(double f) const;
};

}  // namespace mining::renderer
