#pragma once
// The handler fixture with what the combat, dig, animation and camera
// command tests share: one element run through the dispatcher, a world
// object that records the hits and effects it receives, and a handler that
// does not own the action (a hosted game started with the flag off).

#include <string>
#include <vector>

#include "mining/npc/HandlerFixture.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace npctest {

// A world object that records its loseHealth and hitEffect calls; each
// loseHealth answers `lose`.
class Dummy : public mining::world::Object {
 public:
  RT_CLASS(Dummy)
  Dummy() = default;
  struct Hit {
    int32_t amount;
    rt::Ref<mining::world::Element> element;
  };
  int32_t lose = 0;
  std::vector<Hit> hits;
  std::vector<rt::Ref<mining::world::HitEffect>> effects;
  std::vector<bool> paused;
  int32_t loseHealth(int32_t amount, int32_t, const rt::Dynamic&, const rt::Ref<mining::world::Element>& element,
                     double, bool) override {
    hits.push_back({amount, element});
    return lose;
  }
  void hitEffect(const rt::Ref<mining::world::HitEffect>& effect, const rt::Dynamic&, const rt::Dynamic&,
                 bool runWhilePaused, bool, double) override {
    effects.push_back(effect);
    paused.push_back(runWhilePaused);
  }
};

// A vehicle that records the hits it takes.
class Ride : public mining::world::vehicle::Vehicle {
 public:
  RT_CLASS(Ride)
  explicit Ride(rt::Ref<mining::world::vehicle::VehicleInfo> info) : Vehicle(std::move(info)) {}
  std::vector<int32_t> hits;
  int32_t loseHealth(int32_t amount, int32_t, const rt::Dynamic&, const rt::Ref<mining::world::Element>&, double,
                     bool) override {
    hits.push_back(amount);
    return 0;
  }
};

class CommandFixtureA : public HandlerFixture {
 protected:
  // Runs one element (XML text) through the dispatcher of `h`.
  static bool run(const rt::Ref<mining::npc::NPCEventHandler>& h, const std::string& element) {
    rt::Ref<rt::Xml> x = rt::Xml::parseElement(rt::String(element));
    return h->_handleNode(*x);
  }
  // A handler over nothing, for the local player, with `vars` when given.
  rt::Ref<mining::npc::NPCEventHandler> acting(rt::Ref<rt::DynStringMap> vars = nullptr,
                                               rt::Dynamic self = rt::Dynamic()) {
    return handler("<s/>", vars, self);
  }
  // A handler of a hosted game made while the action flag is off.
  rt::Ref<mining::npc::NPCEventHandler> watching() {
    host();
    orvexfl::TouchAdapter::__is_action_key = false;
    auto h = handler("<s/>");
    EXPECT_FALSE(h->canAct());
    return h;
  }
  // A dummy standing in the field at tile (tx, ty).
  rt::Ref<Dummy> dummy(int32_t tx = 4, int32_t ty = 3) {
    auto d = rt::make<Dummy>();
    d->setPosition(tx * 16, ty * 16);
    field->addObject(d);
    return d;
  }
};

}  // namespace npctest
