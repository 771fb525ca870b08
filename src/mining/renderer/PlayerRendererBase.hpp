#pragma once
// The shared part of every player sprite: which animation it shows and how
// the arms are drawn over the body.
//
// Interim: no body parts are drawn; `setAnimation` keeps the id shown and
// `updateArms` keeps the arm layer chosen (`arms`: the arm animation id, or
// null for none).

#include <cstdint>

#include "lerp/LerpSpriteFL.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::renderer {

class PlayerRendererBase : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(PlayerRendererBase)

  PlayerRendererBase() = default;
  explicit PlayerRendererBase(const rt::Ref<Player>& player);

  // The player drawn (weak: the player holds its sprite).
  rt::WeakRef<Player> player;
  rt::Ref<Player> get_player() const;
  // The animation id shown.
  rt::String anim_id;
  // The arm layer's animation id (null: no arm layer).
  rt::String arms;

  // Shows the animation `id`.
  virtual void setAnimation(const rt::String& id);
  // Chooses the arm layer for the player's `showArms` (`mode`): 1 the
  // animation's own arms, 2 the ".idle" arms in place of ".swim", 0 none.
  void updateArms(int32_t mode = 1);
};

}  // namespace mining::renderer
