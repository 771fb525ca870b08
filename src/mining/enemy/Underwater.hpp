#pragma once
// A surface enemy that lives in water: a swimmer, or with "bottom" = "true"
// a bottom dweller that walks along the floor of the water. It keeps the
// whole surface behaviour; what changes is where it may go (water cells
// only, inside its box; a bottom dweller only water cells with a front tile
// directly below) and what it collides with (objects out of the water pass
// through it). A definition with neither "minY" nor "maxY" keeps it above
// row 81 (maxY = 80). Out of water the surface behaviour's own rule makes
// it lose health every frame until it dies or is back in water.
//
// The definition's "type" is "underwater".

#include "mining/enemy/Surface.hpp"

namespace mining::enemy {

class SurfaceRenderer;

class Underwater : public Surface {
 public:
  RT_CLASS(Underwater)

  // The deepest row of a swimmer whose definition gives no vertical bound.
  static constexpr int32_t DEFAULT_MAX_Y = 80;

  Underwater(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit Underwater(rt::EmptyTag) : Surface(rt::EmptyTag{}) {}

  // The surface behaviour, unchanged.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Inside the box and either a front tile (for callers that ask this test
  // directly) or water; a bottom dweller's water cell needs a front tile
  // below it. False in no area.
  bool canEnterTile(int32_t tx, int32_t ty) override;
  // What the enemy rules let through, anything in no area, and anything
  // whose cell (its position rounded to the nearest tile) is not water.
  bool shouldPass(const rt::Ref<world::Object>& other) override;

  // Whether the definition makes a bottom dweller.
  bool isBottom() const;
};

}  // namespace mining::enemy
