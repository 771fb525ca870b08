#pragma once
// The enemy a capture trap is catching, shown inside the trap's renderer: it
// walks to and fro once per round of the capture roll, then ends the catch.
// With a roll of 7 the trap keeps the catch (the sprite fades out, the trap
// holds the item and loops "caught"); with less the enemy escapes: the game
// that runs the area puts it back into the world (one health less after an
// "almost"), and the trap breaks. A hurt enemy carries its health bar, which
// stays unmirrored as the sprite turns.
//
// Record, inside the trap's (little-endian):
//   str enemy definition id   u16 byte length + UTF-8; 0xFFFF alone: no sprite
//   u16 health
//   i8  rounds
// The walks still to play are not kept: a loaded sprite walks all again.

#include "controls/ProgressBar.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {

class TrapObject;

class CaptureEnemy : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(CaptureEnemy)
  CaptureEnemy(const rt::Ref<TrapObject>& trap, const rt::Ref<enemy::EnemyInfo>& info, int32_t health,
               int32_t rounds);
  explicit CaptureEnemy(rt::EmptyTag) {}

  rt::Ref<enemy::EnemyInfo> info;
  // The enemy's health when it was caught (one less after an "almost").
  int32_t health = 0;
  // Walks still to play before the result.
  int32_t cur = 0;
  // The enemy's walk animation.
  rt::Ref<tiles::render::PlayAnimation> inner;
  // The capture roll, 1 to 7 (7: caught); other values are brought into that range.
  int32_t rounds = 0;
  // The health bar of a hurt enemy, or null.
  rt::Ref<controls::ProgressBar> bar;
  // The trap that holds the sprite (held weakly: the trap owns the sprite).
  rt::WeakRef<TrapObject> trap;
  bool shownPopup = false;
  // Made by this game's own activation of the trap (or loaded where no other
  // game leads): only then does an escape put the enemy back into the world.
  bool owner = false;

  rt::Ref<TrapObject> getTrap() const;

  // The end of one walk: the next walk, or the result.
  void next();
  // The result text above the trap, once, to a player in the trap's area.
  void showPopup();
  // Mirrors the sprite and keeps the health bar reading left to right.
  double set_scaleX(double v) override;

  // The record; `capture` null writes the lone 0xFFFF.
  static void write(const rt::Ref<CaptureEnemy>& capture, const rt::Ref<rt::io::Output>& out);
  // The sprite of a record, or null (no sprite, an unknown definition, or one
  // that is no enemy's; its fields are read all the same).
  static rt::Ref<CaptureEnemy> read(const rt::Ref<rt::io::Input>& in, const rt::Ref<TrapObject>& trap);
};

}  // namespace mining::world
