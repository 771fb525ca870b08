#pragma once
// The ordinary walking, hovering or flying enemy (definition "type" =
// "surface"). The object adds optional tile bounds to the enemy; the
// behaviour (patrol runs, rests and turns, approach, flight, bombs, the
// "inRange" script and the run keyframes sent to the other players) lives in
// its sprite, `SurfaceRenderer`.
//
// Tile bounds: "minX", "maxX", "minY", "maxY" of the definition, integers,
// each absent unless given. A tile outside a bound that is set cannot be
// entered (`canEnterTile`), so the frame step treats it as a wall and an
// owner's enemy standing in one loses 1 health a frame.
//
// The swimming and floating kinds derive from this class and change only
// their tile rule; they call `checkMinMaxBounds` themselves.

#include "mining/enemy/Enemy.hpp"

namespace mining::enemy {

class SurfaceRenderer;

class Surface : public Enemy {
 public:
  RT_CLASS(Surface)

  // An enemy of definition `info` at (x, y) pixels, with the definition's
  // tile bounds.
  Surface(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit Surface(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}

  // ---- tile bounds (null: no bound) ----
  rt::Dynamic minX;
  rt::Dynamic maxX;
  rt::Dynamic minY;
  rt::Dynamic maxY;

  // ---- overrides of the enemy, in slot order ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // False outside the tile bounds, else the enemy's rule.
  bool canEnterTile(int32_t tx, int32_t ty) override;
  // Ends the sprite's run, then the enemy's idle.
  void playIdle() override;

  // ---- own operations ----
  // True when the tile lies outside a bound that is set.
  bool checkMinMaxBounds(int32_t tx, int32_t ty);
  // Turns the sprite (and keeps it from turning back on its own).
  void flip();
  // Starts a run of the sprite's `range` pixels.
  void run();

  // The sprite as a surface sprite, or null.
  rt::Ref<SurfaceRenderer> surfaceRenderer() const;
};

}  // namespace mining::enemy
