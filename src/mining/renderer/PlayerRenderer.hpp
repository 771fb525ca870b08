#pragma once
// The local player's sprite: the facing the player publishes follows its
// horizontal scale, and the local controller runs the pump from it.
//
// Interim: `doPump` counts itself in `pumps` (the local controller comes
// later); the facing setter is real.

#include <cstdint>

#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class PlayerRenderer : public PlayerObjectRenderer {
 public:
  RT_CLASS(PlayerRenderer)

  PlayerRenderer() = default;
  explicit PlayerRenderer(const rt::Ref<Player>& player);

  // How far over the carrying limit the player may still walk.
  static int32_t max_overweight;

  // How often `doPump` ran.
  int32_t pumps = 0;

  // Runs the pump item once at the player's place.
  void doPump();
  // Sets the facing; the player's published facing follows under its
  // `mutex` (bit 1 kept from its riding state).
  double set_scaleX(double value) override;

  // ==== frame ====
 public:
  // ==== end frame ====

  // ==== movement ====
 public:
  // ==== end movement ====

  // ==== death ====
 public:
  // ==== end death ====

  // ==== mining ====
 public:
  // ==== end mining ====

  // ==== melee ====
 public:
  // ==== end melee ====

  // ==== use ====
 public:
  // ==== end use ====
};

}  // namespace mining::renderer
