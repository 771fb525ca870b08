#pragma once
// One layer of a live layered figure shown at one frame, drawn with a tile
// that a TileOffset can replace and shift. Its drawer `tile` draws the
// chosen tile with the offset's column shift (offsetX; offsetY stays 0); its
// only child is the animation's layer for `frame` drawn through it.
//
// setOffset(offset): a hidden offset only hides the sprite (its picture is
// kept); otherwise the tile is the offset's tile (looked up, logged when
// missing) or `default_tile`, and without one the sprite hides. The sprite
// shows again and rebuilds its picture only when the tile or the shift
// differs from what it already shows.

#include <cstdint>

#include "orvexfl/TileOffset.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"

namespace orvexfl {

class OffsetSprite : public platform::display::Sprite {
 public:
  RT_CLASS(OffsetSprite)

  OffsetSprite(const rt::Ref<tiles::Tile>& defaultTile, const rt::Ref<TileOffset>& offset,
               const rt::Ref<tiles::TileAnimation>& animation, int32_t frame);

  rt::Ref<tiles::render::TileOffsetRenderer> tile;
  rt::Ref<tiles::Tile> default_tile;
  rt::Ref<tiles::TileAnimation> animation;
  int32_t frame = 0;

  void setOffset(const rt::Ref<TileOffset>& offset);
};

}  // namespace orvexfl
