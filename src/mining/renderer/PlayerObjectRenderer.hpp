#pragma once
// The sprite of a player standing in a world area: the layered player
// sprite plus everything that ties it to the world. It carries the player's
// flickering light, plays the looping sound attached to the player, reacts
// to damage with a red flash or a stagger, dims the player while hidden,
// picks the idle and walk animations, chooses the item shown in the hand,
// snaps to the player's height after a teleport and keeps the camera on the
// local player.
//
// It has no frame step of its own: the local controller and the remote
// sprite count `resetCt`, `stunCt` and `hitEffectCooldown` down (frames of
// the nominal 50 per second) and run `onComplete` when a one-shot body
// animation has run out.

#include <cstdint>

#include "mining/effects/Torchlight.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::world {
class HealthEvent;
}

namespace mining::renderer {

class PlayerObjectRenderer : public PlayerRendererBase {
 public:
  RT_CLASS(PlayerObjectRenderer)

  PlayerObjectRenderer() = default;
  explicit PlayerObjectRenderer(const rt::Ref<Player>& player);

  // The flickering light that follows this sprite; made only when the
  // player's area had a renderer when the sprite was built.
  rt::Ref<effects::Torchlight> light;
  // Completion of the one-shot body animation now playing (`playAnimation`
  // or a stagger); while set the body animation does not loop.
  rt::Ref<rt::Function> onComplete;
  // The handle of the looping sound now playing (answers "stop" by name).
  rt::Dynamic loop_sfx;
  // The name of the looping sound; null when none was asked for.
  rt::String loop_sfx_name;
  // Frames until the flash colour comes off again (0: no flash pending).
  double resetCt = 0;
  // Frames before the sprite may stagger again.
  double stunCt = 0;
  // Frames until the next hit effect may show on the player.
  double hitEffectCooldown = 0;

  // Stands in for a missing completion callback.
  static void nothing();

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  double set_alpha(double value) override;
  void updateEquipment() override;

  // Hooks the local controller fills (its death and next-loop handling).
  virtual void kill();
  virtual void clearNextLoop();
  // Movement animations: idle, hover or swim; walk, fly or swim.
  virtual void playIdle();
  virtual void playWalk(bool force);

  // Listener of the player's "change_health": a stagger or a red flash.
  void damage(const rt::Ref<world::HealthEvent>& event);
  // Tints the layered sprite with the colour until `resetCt` runs out.
  void flash(int32_t colour, double time = 10);
  // Rebuilds the light from the equipment, the modifiers and the type.
  void equipmentChanged();
  // Starts, replaces or stops the looping sound; `location` plays it from
  // this sprite.
  void setLoopSfx(const rt::String& name, bool location = false);
  // Plays the body animation once, then `onComplete` (null: nothing).
  void playAnimation(const rt::String& anim, const rt::Ref<rt::Function>& onComplete = nullptr);
  // Listener of the player's `hidden`: half alpha while hidden.
  void updateHidden(const rt::Dynamic& event = rt::Dynamic());
  // Snaps to the player's height and puts the camera there at once.
  void teleport();
  // Keeps the camera on the local player.
  void updateScroll(bool instant = false);

  // Whether the player (or its vehicle) stands in water.
  bool inWater();

 private:
  // Whether the "pickaxe" slot's flag (if any) is set in the player's state.
  bool litTest();
  // Listener closures, made once so they can be removed again.
  rt::Ref<rt::Function> hiddenListener_, damageListener_;
};

}  // namespace mining::renderer
