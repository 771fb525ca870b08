#pragma once
// A player as the area exits reach one by name: where its rider stands,
// what it rides, its registry of areas (an Atlas), its flight gear and jump
// answers, and a record of what the exits did to it (teleports, warnings,
// health lost, jump animations, events run on it as a vehicle).

#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace areatest {

// Live areas by id; a miss gives null.
class Atlas : public rt::Object {
 public:
  RT_CLASS(Atlas)
  Atlas() = default;
  explicit Atlas(rt::EmptyTag) {}
  rt::Ref<rt::StringMap<rt::Ref<mining::world::Area>>> byId = rt::make<rt::StringMap<rt::Ref<mining::world::Area>>>();
  rt::Ref<mining::world::Area> get(const rt::String& id);
  void add(const rt::Ref<mining::world::Area>& a) { byId->set(a->id, a); }
};

// Flight equipment (`flight` is its record, whose `height` counts).
class Gear : public rt::Object {
 public:
  RT_CLASS(Gear)
  Gear() = default;
  explicit Gear(rt::EmptyTag) {}
  rt::Dynamic flight;
  double height = 0;
};

class Pilot : public rt::EventDispatcher {
 public:
  RT_CLASS(Pilot)
  Pilot() = default;
  explicit Pilot(rt::EmptyTag) {}

  rt::Dynamic area;
  rt::Dynamic vehicle;
  rt::Dynamic areas;
  rt::Dynamic info;
  rt::Dynamic inventory;
  rt::Dynamic fullInventory;
  double x = 0, y = 0;
  rt::Dynamic gear;
  bool jumpable = true;
  rt::String jumpCost;

  struct Teleport {
    std::string area;
    double x, y;
  };
  std::vector<Teleport> teleports;
  std::vector<std::string> warnings;
  std::vector<std::string> events;  // "hitPlanet", "onJump" (animation)
  int32_t healthLost = 0;

  // Moves this pilot (and the vehicle it rides) into the atlas's area.
  bool doTeleport(const rt::String& id, double tx, double ty, int32_t flag, const rt::Dynamic& a, bool b);
  rt::Dynamic showWarning(const rt::String& text);
  rt::Dynamic getFlight() { return gear; }
  bool canJump() { return jumpable; }
  rt::String getJumpCost() { return jumpCost; }
  void onJump(const rt::Dynamic& planet, const rt::Ref<rt::Function>& then);
  int32_t loseHealth(int32_t amount);
  // As a vehicle: the definition's event, completed at once.
  void runEvent(const rt::Dynamic& player, const rt::String& name, const rt::Ref<rt::Function>& then);
};

}  // namespace areatest
