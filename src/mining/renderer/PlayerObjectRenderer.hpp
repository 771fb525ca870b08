#pragma once
// The sprite of a player in the world: body parts, held item and the
// death animation. The local controller ends the game when the death
// animation has run.
//
// Interim: a recording stand-in. `kill` only marks the sprite as dying and
// counts the call in `kills`; no parts are drawn and no animation runs, so
// nothing ends the game by itself. `playAnimation` shows the animation's id
// and runs its completion at once; `equipmentChanged` counts itself in
// `equipmentChanges`. The camera calls (`updateScroll`, `teleport`) are real.

#include <cstdint>

#include "mining/renderer/PlayerRendererBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::renderer {

class PlayerObjectRenderer : public PlayerRendererBase {
 public:
  RT_CLASS(PlayerObjectRenderer)

  PlayerObjectRenderer() = default;
  explicit PlayerObjectRenderer(const rt::Ref<Player>& player);

  // Set once the death animation has started.
  bool dying = false;
  // How often `kill` ran.
  int32_t kills = 0;
  // How often `equipmentChanged` ran.
  int32_t equipmentChanges = 0;

  // Starts the death animation.
  void kill();
  // For the local player whose sprite this is, in an area, with a current
  // area renderer: centres the camera on the sprite (`Player.cameraCentered`,
  // not instant, no callback).
  void updateScroll();
  // Places the sprite at the player's position at once (the player's
  // `moveRenderer`) and recentres the camera for the local player.
  void teleport();
  // Rebuilds the equipment layers and the light (`Player.getModLight`).
  void equipmentChanged();
  // Plays the named animation, then `onComplete`.
  void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete = nullptr);
};

}  // namespace mining::renderer
