/*
 * Sends size and draw calls straight to a cached interface pointer when there is one, and
 * otherwise through TileDrawer's helpers for dynamic values.
 */
#include "tiles/FrameDrawer.hpp"

#include "tiles/Tile.hpp"

namespace tiles {

// The cast gives null when the object doesn't implement TileDrawer, which selects the slower path.
// direct_ owns nothing; value_ holds the object it points into.
FrameDrawer::FrameDrawer(const rt::Dynamic& value)
    : value_(value), direct_(dynamic_cast<orvexfl::TileDrawer*>(value.object())) {}

FrameDrawer::FrameDrawer(const rt::Ref<Tile>& tile) : value_(tile), direct_(tile.get()) {}

int32_t FrameDrawer::width(int32_t col, int32_t row) const {
  return direct_ ? direct_->drawerWidth(col, row) : orvexfl::TileDrawer::widthOf(value_, col, row);
}

int32_t FrameDrawer::height(int32_t col, int32_t row) const {
  return direct_ ? direct_->drawerHeight(col, row) : orvexfl::TileDrawer::heightOf(value_, col, row);
}

void FrameDrawer::render(orvexfl::TileLayer* layer, int32_t col, int32_t row) const {
  if (direct_)
    direct_->renderTile(nullptr, layer, 0, 0, col, row);
  else
    orvexfl::TileDrawer::renderAny(value_, nullptr, layer, 0, 0, col, row);
}

}  // namespace tiles
