#pragma once
// The projectile picture a received tool use draws with the tool: rebuilt
// from the wire (its tile, tint, whiteness and glow) in place of the
// sending game's projectile, which this game does not have.

#include <cstdint>

#include "mining/renderer/IProjectile.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/Tile.hpp"

namespace mining::network::event::_UseToolEvent {

class Proj : public rt::Object, public renderer::IProjectile {
 public:
  RT_CLASS(Proj)

  Proj() = default;
  Proj(rt::Ref<tiles::Tile> tile, int32_t color, int32_t white, bool glow)
      : tile(std::move(tile)), glow(glow), color(color), white(white) {}

  rt::Ref<tiles::Tile> tile;
  bool glow = false;
  int32_t color = 0;
  int32_t white = 0;

  rt::Ref<rt::Object> getTile() override { return tile; }
  bool isGlow() override { return glow; }
  int32_t getColor() override { return color; }
  double getWhite() override { return white; }
};

}  // namespace mining::network::event::_UseToolEvent
