#pragma once
// A tile-like drawer for the held item's arm layer: the tile engine asks it
// for a cell number (the held animation's frame column), it picks the pose
// of its arm animation for that number and draws the pose's cell of the arm
// sheet. Pose for p: the frame whose cumulative end is the first not below
// p + 1 (the last frame from the total on). Without an arm animation
// ("single" missing too) it draws cell p of the sheet as it is.

#include <cstdint>

#include "orvexfl/TileDrawer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer::_PlayerRendererBase {

class ArmTile : public rt::Object, public orvexfl::TileDrawer {
 public:
  RT_CLASS(ArmTile)

  explicit ArmTile(const rt::String& name);

  rt::Ref<tiles::Tile> tile;
  rt::Ref<tiles::TileAnimation> anim;

  // The pose for cell number p, or null without an animation.
  rt::Ref<tiles::Frame> pose(int32_t p) const;
  int32_t getTileWidth(int32_t a, int32_t b) const;
  int32_t getTileHeight(int32_t a, int32_t b) const;
  void render(rt::Function* target, orvexfl::TileLayer* layer, double x, double y, int32_t a, int32_t b);

  void renderTile(rt::Function* n, orvexfl::TileLayer* layer, double x, double y, int32_t c, int32_t r) override {
    render(n, layer, x, y, c, r);
  }
  int32_t drawerWidth(int32_t c, int32_t r) override { return getTileWidth(c, r); }
  int32_t drawerHeight(int32_t c, int32_t r) override { return getTileHeight(c, r); }
};

}  // namespace mining::renderer::_PlayerRendererBase
