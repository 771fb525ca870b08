/*
 * Shows one animation layer at a fixed frame through a drawer whose tile and column shift can
 * change. The constructor hands its offset to setOffset, the same method that later changes go
 * through. setOffset updates the drawer first and then rebuilds the only child from it.
 */
#include "orvexfl/OffsetSprite.hpp"

namespace orvexfl {

OffsetSprite::OffsetSprite(const rt::Ref<tiles::Tile>& defaultTile, const rt::Ref<TileOffset>& offset,
                           const rt::Ref<tiles::TileAnimation>& animation, int32_t frame)
    : tile(rt::make<tiles::render::TileOffsetRenderer>(defaultTile ? rt::Dynamic(defaultTile) : rt::Dynamic(), 0, 0)),
      default_tile(defaultTile),
      animation(animation),
      frame(frame) {
  // setOffset calls the animation without a check of its own, so null is refused here.
  if (!animation) rt::throwString("Null Object Reference");
  set_visible(!(offset && offset->hidden));
  setOffset(offset);
}

void OffsetSprite::setOffset(const rt::Ref<TileOffset>& offset) {
  if (offset && offset->hidden) {
    set_visible(false);
    return;
  }
  // Without a replacement tile the default is used, but a named tile that cannot be found hides
  // the sprite and does not fall back to the default.
  rt::Ref<tiles::Tile> t = offset && offset->tile ? tiles::Tile::get(offset->tile) : default_tile;
  if (!t) {
    set_visible(false);
    return;
  }
  const int32_t shift = offset ? offset->offset : 0;
  set_visible(true);
  // The child count matters because the constructor already gives the drawer the default tile and
  // shift 0. Without that test, a first call for the default tile would return with no picture
  // built.
  if (tile->tile.as<tiles::Tile>() == t && tile->offsetX == shift && get_numChildren() > 0) return;
  tile->tile = rt::Dynamic(t);
  tile->offsetX = shift;
  // Also runs from the constructor, before anything holds this sprite, so
  // the children are removed here rather than through a counted reference.
  while (get_numChildren() > 0) removeChildAt(0);
  addChild(animation->createLayerForFrame(rt::Dynamic(tile), frame));
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::OffsetSprite, "com.tamsinvoll.orvexfl._LayerManager.OffsetSprite", platform::display::Sprite)
void orvexfl::OffsetSprite::__reflect(rt::ClassBuilder<OffsetSprite>& b) {
  using S = OffsetSprite;
  b.ctor<rt::Ref<tiles::Tile>, rt::Ref<TileOffset>, rt::Ref<tiles::TileAnimation>, int32_t>()
      .field("tile", &S::tile)
      .field("default_tile", &S::default_tile)
      .field("animation", &S::animation)
      .field("frame", &S::frame)
      .method("setOffset", &S::setOffset);
}
