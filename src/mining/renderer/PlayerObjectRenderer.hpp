#pragma once
// The sprite of a player in the world: body parts, held item and the
// death animation. The local controller ends the game when the death
// animation has run.
//
// Interim: a recording stand-in. `kill` only marks the sprite as dying and
// counts the call in `kills`; no parts are drawn and no animation runs, so
// nothing ends the game by itself.

#include <cstdint>

#include "lerp/LerpSpriteBase.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class PlayerObjectRenderer : public lerps::LerpSpriteBase {
 public:
  RT_CLASS(PlayerObjectRenderer)

  PlayerObjectRenderer() = default;

  // Set once the death animation has started.
  bool dying = false;
  // How often `kill` ran.
  int32_t kills = 0;

  // Starts the death animation.
  void kill();
};

}  // namespace mining::renderer
