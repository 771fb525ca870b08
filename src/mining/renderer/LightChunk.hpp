#pragma once
// One chunk of the light map (see LightFloorRenderer). The drawing lives in
// two keyframe sprites: `cur` holds the newest drawing and `prev`, on top of
// it, the previous one while it fades out over 15 frames, so a change of
// the light map cross-fades. The map must be an Area.
//
// Without a registered tile "black" the chunk draws nothing and stays dirty.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/ChunkRenderer.hpp"

namespace mining::renderer {

class LightChunk : public tiles::render::ChunkRenderer {
 public:
  RT_CLASS(LightChunk)

  // The scale passed is ignored: the chunk is drawn at scale 1.
  LightChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer, double scale);

  // The fading previous drawing (null until the first update).
  rt::Ref<lerps::LerpSprite> prev;
  // The current drawing.
  rt::Ref<lerps::LerpSprite> cur;
  // The tile "black", looked up once; null when none is registered.
  rt::Ref<tiles::Tile> tile;

  // The number of frames the previous drawing takes to fade out.
  static constexpr int32_t FADE_FRAMES = 15;

  void update() override;
  // Draws the black cover of the chunk into the target's graphics.
  void draw(const rt::Ref<platform::display::Sprite>& target);
};

}  // namespace mining::renderer
