#pragma once
// Replays a remote player's tool use on that player's sprite: the use
// animation, then the tool's looping sound played from the sprite.
//
// Interim: only the replay. The event is built in memory (no record is
// written or read, no session sends it, no substitute projectile is
// rebuilt); `fire` is what a received event runs on the main thread.

#include <cstdint>

#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::network::event {

class UseToolEvent : public rt::Object {
 public:
  RT_CLASS(UseToolEvent)
  static constexpr int32_t CODE = 39;

  UseToolEvent() = default;
  UseToolEvent(const rt::Ref<Player>& player, const rt::Ref<item::ItemInfo>& info, const rt::Ref<rt::Object>& projectile,
               const rt::Ref<item::ItemMutable>& item, const rt::String& slot);

  // The remote player who used the tool.
  rt::WeakRef<Player> player;
  rt::Ref<Player> get_player() const;
  rt::Ref<item::ItemInfo> info;
  // The projectile shown in the hand (an IProjectile), or null.
  rt::Ref<rt::Object> projectile;
  rt::Ref<item::ItemMutable> item;
  rt::String slot;

  // Starts the use on the player's remote sprite and its looping sound: the
  // definition's "mineLoop" for the "pickaxe" slot when it has one, else its
  // "loop" (none when absent). Nothing without such a sprite.
  void fire();
};

}  // namespace mining::network::event
