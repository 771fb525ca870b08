#pragma once
// A surface enemy riding on the surface of water: it keeps the whole
// surface behaviour, may occupy exactly the cells with water directly below
// them (its box is not consulted), bobs with the waves (its sprite runs in
// the floating mode whatever the definition's "renderer" says) and sits on
// display layer 0, the back layer. Standing over drained water or thrown
// onto land, the surface behaviour's own rule makes it lose health every
// frame until the water is back below it or it dies.
//
// The definition's "type" is "floating".

#include "mining/enemy/Surface.hpp"

namespace mining::enemy {

class Floating : public Surface {
 public:
  RT_CLASS(Floating)

  Floating(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit Floating(rt::EmptyTag) : Surface(rt::EmptyTag{}) {}

  // The surface behaviour with its floating flag set.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Always 0, enabled or not.
  int32_t getLayer() override;
  // Whether the cell below is water in the enemy's area (false in no area).
  bool canEnterTile(int32_t tx, int32_t ty) override;
};

}  // namespace mining::enemy
