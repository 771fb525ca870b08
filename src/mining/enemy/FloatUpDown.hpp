#pragma once
// An enemy that drifts straight up and down through water and never moves
// sideways: it reverses whenever its next pixels would take it into a cell it
// may not occupy (a solid tile, a cell out of the water, a cell outside its
// box). Its behaviour is `FloatUpDownRenderer`; the definition's "type" is
// "floatUpDown".
//
// The box is in tile coordinates, each bound null when the definition does
// not give it ("minX", "maxX", "minY", "maxY", parsed as integers, 0 for a
// value that is no number). A definition with neither "minY" nor "maxY"
// keeps the floater above row 91 (maxY = 90).

#include "mining/enemy/Enemy.hpp"

namespace mining::enemy {

class FloatUpDown : public Enemy {
 public:
  RT_CLASS(FloatUpDown)

  // The deepest row of a floater whose definition gives no vertical bound.
  static constexpr int32_t DEFAULT_MAX_Y = 90;

  FloatUpDown(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit FloatUpDown(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}

  // The box: null or an Int each (scripts may write them by name).
  rt::Dynamic minX;
  rt::Dynamic maxX;
  rt::Dynamic minY;
  rt::Dynamic maxY;

  // A new FloatUpDownRenderer for this enemy.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Inside the box, and either a front tile (for callers that ask this test
  // directly) or water in the enemy's area. False in no area.
  bool canEnterTile(int32_t tx, int32_t ty) override;

  // Whether the cell lies outside one of the bounds that are set.
  bool outsideBox(int32_t tx, int32_t ty) const;
};

}  // namespace mining::enemy
