/*
 * Draws an arm sheet cell for each cell the tile layer requests, choosing it through a pose
 * animation. The constructor looks up sheet and animation under the same name; render passes the
 * requested column to pose, then hands the found frame's cell and shifted position to the sheet.
 * Either lookup may stay empty, so the methods check for that themselves.
 */
#include "mining/renderer/PlayerRendererBaseArmTile.hpp"

#include <algorithm>

#include "orvexfl/TileLayer.hpp"

namespace mining::renderer::_PlayerRendererBase {

// A null name leaves both references null: render then draws nothing and both sizes fall back to
// Tile::SIZE.
ArmTile::ArmTile(const rt::String& name) {
  if (name.isNull()) return;
  tile = tiles::Tile::get(name);
  anim = tiles::TileAnimation::get(name);
  if (!anim) anim = tiles::TileAnimation::get(rt::String("single"));
}

rt::Ref<tiles::Frame> ArmTile::pose(int32_t p) const {
  if (!anim || !anim->frames || anim->frames->length() == 0 || !anim->cdf || anim->cdf->length() == 0) return nullptr;
  const double q = static_cast<double>(p) + 1;
  const auto& cdf = anim->cdf->items();
  int32_t index = static_cast<int32_t>(cdf.size()) - 1;
  // With cdf {2, 5}, p = 1 gives q = 2 and index 0, while p = 2 gives q = 3 and index 1. At p = 4,
  // q = 5 is no longer below the total, so the last index stays.
  if (cdf.back() > q) index = static_cast<int32_t>(std::lower_bound(cdf.begin(), cdf.end(), q) - cdf.begin());
  return anim->frames->get(std::min(index, anim->frames->length() - 1));
}

int32_t ArmTile::getTileWidth(int32_t a, int32_t b) const { return tile ? tile->getTileWidth(a, b) : tiles::Tile::SIZE; }
int32_t ArmTile::getTileHeight(int32_t a, int32_t b) const {
  return tile ? tile->getTileHeight(a, b) : tiles::Tile::SIZE;
}

void ArmTile::render(rt::Function* target, orvexfl::TileLayer* layer, double x, double y, int32_t a, int32_t b) {
  if (!tile) return;
  rt::Ref<tiles::Frame> f = pose(a);
  if (!anim) {
    // No pose table: the cell is drawn as asked.
    tile->_render(target, layer, x, y, a, b);
    return;
  }
  // An animation without frames or times has a null pose and draws nothing, unlike a missing
  // animation, which draws the plain cell.
  if (!f || !f->visible) return;
  // The tile engine places in tile units; the pose offsets are pixels.
  tile->_render(target, layer, x + static_cast<double>(f->offsetX) / tiles::Tile::SIZE,
                y + static_cast<double>(f->offsetY) / tiles::Tile::SIZE, f->x, f->y);
}

}  // namespace mining::renderer::_PlayerRendererBase

RT_REGISTER(mining::renderer::_PlayerRendererBase::ArmTile,
            "com.tamsinvoll.mining.renderer._PlayerRendererBase.ArmTile", rt::Object)
void mining::renderer::_PlayerRendererBase::ArmTile::__reflect(rt::ClassBuilder<ArmTile>& b) {
  using T = mining::renderer::_PlayerRendererBase::ArmTile;
  b.ctor<rt::String>()
      .field("tile", &T::tile)
      .field("anim", &T::anim)
      .method("getTileWidth", &T::getTileWidth)
      .method("getTileHeight", &T::getTileHeight)
      .rawMethod("render",
                 [](T& t, rt::Args a) -> rt::Dynamic {
                   t.render(rt::arg(a, 0).as<rt::Function>().get(), rt::arg(a, 1).cast<orvexfl::TileLayer>().get(),
                            rt::arg(a, 2).toFloat(), rt::arg(a, 3).toFloat(), rt::arg(a, 4).toInt(),
                            rt::arg(a, 5).toInt());
                   return rt::Dynamic();
                 })
      .implements(orvexfl::TileDrawer::__staticClass());
}
