#pragma once
// What the area exits read of the player that takes them, by name, so they
// work for every kind of player object: the rider (the vehicle the player
// rides, else the player), the rider's area, calls of the player's
// operations and warnings over the player.

#include <initializer_list>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace mining::world {

class Area;

class Rider {
 public:
  // The vehicle the player rides, else the player.
  static rt::Ref<rt::Object> of(const rt::Ref<rt::Object>& player);
  // The area the player's rider stands in, or null.
  static rt::Ref<Area> areaOf(const rt::Ref<rt::Object>& player);
  // A member of `o` by name (through its getter when it has one).
  static rt::Dynamic get(const rt::Ref<rt::Object>& o, const char* name);
  // Calls the operation `name` of `o`; null when o is null or has none.
  static rt::Dynamic call(const rt::Ref<rt::Object>& o, const char* name, std::initializer_list<rt::Dynamic> args);
  // Shows the language text section / key as a warning over the player;
  // the popup, or null when none shows.
  static rt::Dynamic warn(const rt::Ref<rt::Object>& player, const char* section, const char* key);

 private:
  Rider() = default;
};

}  // namespace mining::world
