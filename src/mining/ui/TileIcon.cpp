/*
 * Looks the tile up by name first, so an unknown one returns null before a still or animated icon
 * is made.
 */
#include "mining/ui/TileIcon.hpp"

#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

rt::Ref<platform::display::DisplayObject> TileIcon::make(const rt::String& tile, const rt::String& anim) {
  rt::Ref<tiles::Tile> t = tiles::Tile::get(tile);
  if (!t) return nullptr;
  if (anim.isNull()) return tiles::Tile::makeIcon(rt::Dynamic(t));
  return rt::make<tiles::render::StaticPlayAnimation>(t, anim, 10, true, nullptr);
}

}  // namespace mining::ui
