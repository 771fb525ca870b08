#pragma once
// A player of the type "hero" (which the session fixtures define) at x,
// with 10 health: the players the session tests log in and move.

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/world/ObjectInfo.hpp"

namespace nettest {

inline rt::Ref<mining::Player> heroPlayer(int x = 0) {
  auto type = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::_get(rt::String("hero")));
  auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  p->health = 10;
  p->__x = x;
  return p;
}

}  // namespace nettest
