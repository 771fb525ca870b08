#pragma once
// A drawable that shows one tile as a still icon (Tile::makeIcon with its
// defaults), the picture of a button or list entry. Its size is the tile's
// cell size, 0 x 0 for a tile without a sheet piece and for a null tile
// (what a lookup of an unregistered id gives); a null tile creates an empty
// sprite. Every `create` makes a new icon at (x, y).

#include "orvexfl/Drawable.hpp"
#include "tiles/Tile.hpp"

namespace tiles {

class TileDrawable : public rt::Object, public orvexfl::Drawable {
 public:
  RT_CLASS(TileDrawable)

  explicit TileDrawable(const rt::Ref<Tile>& tile) : tile(tile) {}

  rt::Ref<Tile> tile;

  double getWidth() override { return tile ? tile->getWidth() : 0; }
  double getHeight() override { return tile ? tile->getHeight() : 0; }
  rt::Ref<platform::display::DisplayObject> create(double x, double y) override;
};

}  // namespace tiles
