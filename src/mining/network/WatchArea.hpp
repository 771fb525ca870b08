#pragma once
// Watches one area for the world changes the other players must see: tiles
// set, objects and structures added or removed, projectiles added, fired or
// gone (a fired one travels as SpawnProjectile).
// A change made while `TouchAdapter.__is_action_key` is set is the local
// player's action and is sent; one made while it is clear is not.
//
// Interim: no session sends anything yet. While started, the watcher keeps
// the type of each change it would send in `sent` and of each it leaves out
// in `kept`, in the order they happened.

#include <vector>

#include "mining/world/Area.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchArea : public rt::Object {
 public:
  RT_CLASS(WatchArea)

  WatchArea() = default;
  explicit WatchArea(rt::Ref<world::Area> area) : area(std::move(area)) {}

  rt::Ref<world::Area> area;
  rt::Ref<rt::Array<rt::String>> sent = rt::make<rt::Array<rt::String>>();
  rt::Ref<rt::Array<rt::String>> kept = rt::make<rt::Array<rt::String>>();

  // Listens on the area and its object layer; a second start changes nothing.
  void start();
  void stop();
  bool running() const { return !subs_.empty(); }

 private:
  void onChange(const rt::Ref<rt::Event>& e);
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
