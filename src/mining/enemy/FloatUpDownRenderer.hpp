#pragma once
// The behaviour of an up-and-down floater (`FloatUpDown`): every frame, on
// the machine that owns it, the floater moves `dy` pixels per time unit
// (whole pixels, the fraction carried in `partial`) unless the swept
// rectangle of the move, its bottom padded by `bottom` pixels, meets a cell
// it may not occupy; then it reverses instead and stays put that frame.
// Other objects never stop it, and it starts no attack by itself.
//
// Copies on the other machines follow the owner's keyframes (`setKeyframe`,
// sent by the area watcher with the floater's position and `dy`): a copy
// already level with the sender's position, or past it in the sender's
// direction, waits there (`dy` 0); otherwise the event moves it to the
// sender's position and it drifts on with the received `dy` once that move
// has ended.
//
// Made with `rt::create<FloatUpDownRenderer>(enemy)`.

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyRenderer.hpp"

namespace mining::enemy {

class FloatUpDownRenderer : public EnemyRenderer {
 public:
  RT_CLASS(FloatUpDownRenderer)

  FloatUpDownRenderer() = default;
  explicit FloatUpDownRenderer(rt::EmptyTag) : FloatUpDownRenderer() {}
  // The engine form, then `dy` from the definition's "speed" (1 when
  // absent) with a random sign, and `bottom` from "bottomPad".
  void construct(const rt::Ref<Enemy>& enemy);

  // Vertical velocity in pixels per time unit: positive down, negative up,
  // 0 waits.
  double dy = 1.0;
  // Extra pixels below the bounds when a move is tested.
  int32_t bottom = 0;
  // The fraction of a pixel carried from frame to frame, in [0, 1).
  double partial = 0;

  void advanceFrame(double delta) override;

  // The tile test of the move: a cell with a front tile, or one the enemy
  // may not enter, is reported to `report` as its 16 x 16 square (the
  // report's answer is returned); a free cell answers false.
  bool checkTile(const rt::Ref<rt::Function>& report, int32_t tx, int32_t ty);
  // Applies a received keyframe (x is not used). True: the copy has reached
  // the sender's position and waits; false: the caller moves it there.
  bool setKeyframe(int32_t x, int32_t y, double dy);

  // The definition's speed: 1 when absent, 0 (with a log line naming the
  // definition) when it is no number.
  double definitionSpeed();

  // The uniform [0, 1) source of the starting direction (null:
  // Math.random); tests script it.
  static rt::Ref<rt::Function> random;

 private:
  rt::Ref<rt::Function> checkTileFn_;
  bool badSpeedLogged_ = false;
};

}  // namespace mining::enemy
